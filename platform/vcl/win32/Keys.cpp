/*
 * Turns each WM_CHAR unit into a stroke with UTF-8 text, keeping a first half in FHighSurrogate
 * until a later call brings its partner.
 */
#include "vcl/win32/Keys.h"

#include <string>

namespace vcl::win32 {

bool TKeyTranslator::Character(WPARAM code, LPARAM flags, TKeyStroke& stroke) {
  const auto unit = static_cast<wchar_t>(code);
  // Tab and Ctrl+I make the same character; only the key tells them apart.
  const UINT scanCode = (static_cast<UINT>(flags) >> 16) & 0xFF;
  const bool tabKey = unit == L'\t' && MapVirtualKeyW(scanCode, MAPVK_VSC_TO_VK) == VK_TAB;
  if (unit >= 0xD800 && unit < 0xDC00) {
    FHighSurrogate = unit;
    return false;
  }
  wchar_t text[2] = {unit, 0};
  int length = 1;
  if (unit >= 0xDC00 && unit < 0xE000) {
    if (FHighSurrogate == 0) return false;
    text[0] = FHighSurrogate;
    text[1] = unit;
    length = 2;
  }
  // Cleared after a plain character as well as a pair, so a stale half cannot join a later one.
  // D83D then DE00 gives one stroke of four bytes.
  FHighSurrogate = 0;
  char bytes[8];
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, bytes, sizeof bytes, nullptr, nullptr);
  if (size <= 0) return false;
  stroke = {};
  stroke.Key = tabKey ? TKey::Tab : TKey::Other;
  stroke.Text.assign(bytes, static_cast<std::size_t>(size));
  return true;
}

}  // namespace vcl::win32
