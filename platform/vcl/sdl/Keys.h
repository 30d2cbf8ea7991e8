// SDL's key events as the shared key rule (Input.h) takes them. SDL sends
// no text for control characters: Enter, Escape, Backspace, Tab and Ctrl
// with a letter come as key presses only, everything else that types a
// character as text after its key press, whose modifiers decide.
#pragma once

#include <SDL.h>

#include "vcl/Input.h"
#include "vcl/sdl/X11.h"

namespace vcl::sdl {

class TKeyTranslator {
 public:
  // Call with every SDL_SYSWMEVENT: on X11 the key event's state tells AltGr
  // from Alt.
  void Note(const SDL_SysWMEvent& event) { FAlt.Note(event); }
  // A key press: fills `stroke` and returns true for the keys that make no
  // text of their own; the others' text follows.
  bool KeyDown(const SDL_KeyboardEvent& event, TKeyStroke& stroke);
  // The text a key press made, with that press's modifiers.
  TKeyStroke TextInput(const SDL_TextInputEvent& event) const;
  // Forgets the modifiers of the last press (an error box took the keys).
  void Forget() { FAlt.Forget(); }

 private:
  TAltState FAlt;
  // Whether Alt or Ctrl was held at the last key press.
  bool FAltHeld = false, FCtrlHeld = false;
};

}  // namespace vcl::sdl
