/*
 * Converts both texts to UTF-16 temporaries, which live until the blocking MessageBoxW call
 * returns.
 */
#include "vcl/win32/ModalBox.h"

#include "vcl/win32/Unicode.h"

namespace vcl::win32 {

bool ShowModalBox(HWND owner, const std::string& caption, const std::string& text) {
  return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL) != 0;
}

}  // namespace vcl::win32
