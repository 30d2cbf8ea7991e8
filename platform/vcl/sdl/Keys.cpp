#include "vcl/sdl/Keys.h"

namespace vcl::sdl {

bool TKeyTranslator::KeyDown(const SDL_KeyboardEvent& event, TKeyStroke& stroke) {
  FAltHeld = FAlt.AltHeld(event);
  FCtrlHeld = (event.keysym.mod & KMOD_CTRL) != 0;
  stroke = {};
  stroke.Alt = FAltHeld;
  stroke.Ctrl = FCtrlHeld;
  switch (event.keysym.sym) {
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
      return false;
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
