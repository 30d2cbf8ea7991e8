/*
 * Turns SDL's key presses and text events into key strokes. KeyDown keeps the Alt and Ctrl state
 * of each press, and TextInput copies it into the stroke made from the text, so a press has to be
 * handled before its text. A false result from KeyDown leaves the stroke without key or text.
 */
#include "vcl/sdl/Keys.h"

#include <string>

namespace vcl::sdl {

namespace {

// U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3, then 0x80 | 0x29 gives 0xA9.
std::string Utf8(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | c >> 6);
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | c >> 12);
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | c >> 18);
    text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

}  // namespace

bool TKeyTranslator::KeyDown(const SDL_KeyboardEvent& event, TKeyStroke& stroke, bool focused) {
  // AltHeld uses up the state noted for this press, so call it once per press, before any return.
  FAltHeld = FAlt.AltHeld(event);
  FCtrlHeld = (event.keysym.mod & KMOD_CTRL) != 0;
  stroke = {};
  stroke.Alt = FAltHeld;
  stroke.Ctrl = FCtrlHeld;
  // SDL's key codes of keys that type a character are that character's.
  const SDL_Keycode sym = event.keysym.sym;
  // Delete is 127, past the space yet no character; the scancode bit marks keys such as arrows.
  if (!focused && sym >= ' ' && sym != SDLK_DELETE && (sym & SDLK_SCANCODE_MASK) == 0)
    stroke.Text = Utf8(static_cast<char32_t>(sym));
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      stroke.Key = TKey::Enter;
      return true;
    case SDLK_ESCAPE:
      stroke.Key = TKey::Escape;
      return true;
    case SDLK_BACKSPACE:
      stroke.Key = TKey::Backspace;
      return true;
    case SDLK_TAB:
      stroke.Key = TKey::Tab;
      return true;
    default:
      if (event.keysym.sym >= SDLK_a && event.keysym.sym <= SDLK_z) {
        stroke.Key = TKey::Letter;
        stroke.Letter = static_cast<char>(event.keysym.sym);
        return true;
      }
      // Text of its own, without the keyboard focus.
      return !stroke.Text.empty();
  }
}

TKeyStroke TKeyTranslator::TextInput(const SDL_TextInputEvent& event) const {
  TKeyStroke stroke;
  stroke.Text = event.text;
  stroke.Alt = FAltHeld;
  stroke.Ctrl = FCtrlHeld;
  return stroke;
}

}  // namespace vcl::sdl
