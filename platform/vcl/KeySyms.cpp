/*
 * Turns a keysym, its text and the modifiers into the TKeyStroke that KeyCharacter reads. Named
 * keys return first and carry no text, letters come next, and what remains is known by its text
 * alone.
 */
#include "vcl/KeySyms.h"

#include <string>

namespace vcl {

TKeyStroke KeyStrokeOf(std::uint32_t sym, std::string_view text, bool alt, bool ctrl) {
  TKeyStroke stroke;
  stroke.Alt = alt;
  stroke.Ctrl = ctrl;
  switch (sym) {
    case keysym::Return:
    case keysym::KeypadEnter:
      stroke.Key = TKey::Enter;
      return stroke;
    case keysym::Escape:
      stroke.Key = TKey::Escape;
      return stroke;
    case keysym::BackSpace:
      stroke.Key = TKey::Backspace;
      return stroke;
    case keysym::Tab:
    case keysym::LeftTab:
      stroke.Key = TKey::Tab;
      return stroke;
    default:
      break;
  }
  if ((sym >= keysym::LowerA && sym <= keysym::LowerZ) || (sym >= keysym::A && sym <= keysym::Z)) {
    stroke.Key = TKey::Letter;
    // Setting bit 0x20 lowers a capital: A, 0x41, becomes 0x61, and a stays 0x61.
    stroke.Letter = static_cast<char>(sym | 0x20);
    stroke.Text = text;
    return stroke;
  }
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count as
  // control characters.
  const bool control = !text.empty() && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == '\x7F');
  if (!control) stroke.Text = text;
  return stroke;
}

bool DismissesErrorBox(std::uint32_t sym) {
  return sym == keysym::Return || sym == keysym::KeypadEnter || sym == keysym::Escape || sym == keysym::Space;
}

}  // namespace vcl
