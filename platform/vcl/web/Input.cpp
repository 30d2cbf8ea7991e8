#include "vcl/web/Input.h"

#include <cmath>
#include <limits>

namespace vcl::web {

namespace {

// The length of the UTF-8 sequence that begins with `lead`; 0 for a byte
// that begins none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

// Whether `key` is one character (one code point) rather than a key's name.
bool IsCharacter(std::string_view key) {
  return !key.empty() && SequenceLength(static_cast<unsigned char>(key[0])) == key.size();
}

}  // namespace

TKeyStroke KeyStroke(std::string_view key, unsigned modifiers) {
  const bool altGraph = (modifiers & ModAltGraph) != 0;
  TKeyStroke stroke;
  stroke.Ctrl = (modifiers & ModCtrl) != 0 && !altGraph;
  stroke.Alt = ((modifiers & ModAlt) != 0 && !altGraph) || (modifiers & ModMeta) != 0;
  if (key == "Enter") {
    stroke.Key = TKey::Enter;
  } else if (key == "Escape") {
    stroke.Key = TKey::Escape;
  } else if (key == "Backspace") {
    stroke.Key = TKey::Backspace;
  } else if (key == "Tab") {
    stroke.Key = TKey::Tab;
  } else if (IsCharacter(key)) {
    stroke.Text = std::string(key);
    const char c = key[0];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      stroke.Key = TKey::Letter;
      stroke.Letter = static_cast<char>(c | 0x20);
    }
  }
  return stroke;
}

int PixelUnder(double offset, double shown, int pixels) {
  if (!(shown > 0) || !std::isfinite(offset)) return -1;
  const double pixel = std::floor(offset * pixels / shown);
  // A point far outside the picture stays far outside it.
  constexpr double Far = std::numeric_limits<int>::max() / 2;
  return static_cast<int>(std::fmax(-Far, std::fmin(Far, pixel)));
}

int PressCount(int detail, TPointer pointer) { return pointer == TPointer::Mouse && detail > 0 ? detail : 1; }

}  // namespace vcl::web
