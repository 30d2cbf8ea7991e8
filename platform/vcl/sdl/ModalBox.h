// An error box's picture (ErrorBox.h) in a window of its own, modal: its
// loop runs until the box is dismissed or the program closes, and input
// meant for other windows is dropped meanwhile.
//
// The box lies centred over the owner window (on the screen before there is
// one), moved just enough to lie wholly on the screen. The OK button shows
// held while the left button is down on it and dismisses on its release
// there; Enter, Escape and Space dismiss on their release, so the release of
// a key that raised the error does not. What the host's own windows need
// while the box is up (repainting, closing) the host decides.
#pragma once

#include <string>

#include <SDL.h>

#include "vcl/ErrorBox.h"

namespace vcl::sdl {

class TModalHost {
 public:
  virtual ~TModalHost() = default;
  // The next event, as the host's own loop waits for it.
  virtual bool WaitEvent(SDL_Event& event) = 0;
  // A window event of one of the host's windows.
  virtual void HostWindowEvent(const SDL_WindowEvent& event) = 0;
  // The program is asked to end (SDL_QUIT).
  virtual void Quit() = 0;
  // Whether the program is ending; the box then goes at once.
  virtual bool Closing() const = 0;
};

// Shows `box` with `caption` until dismissed, its pixels the buffer's on an
// output of `scale` (sdl/OutputScale.h). Returns false, showing nothing,
// when no window could be opened for it.
bool ShowModalBox(TModalHost& host, SDL_Window* owner, const std::string& caption, TErrorBox& box, int scale);

}  // namespace vcl::sdl
