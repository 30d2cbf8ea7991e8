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
  // text of their own; the others' text follows. Where SDL knows no window
  // with the keyboard focus (`focused` false) no text follows: weston 10
  // gives the keyboard to the title bar libdecor draws once it is clicked, a
  // surface SDL does not know, and SDL then makes no text of the keys. The
  // press then makes its text itself, the character on the key, as far as
  // the keymap's first level says (Shift and AltGr unseen).
  bool KeyDown(const SDL_KeyboardEvent& event, TKeyStroke& stroke, bool focused = true);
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
