// Starting SDL's video: the hints the backend relies on, then the drivers the
// session names, one after the other. What it does: sdl/Video.h.
#include "vcl/sdl/Video.h"

#include <SDL.h>

#include "vcl/sdl/X11.h"

namespace vcl::sdl {

bool StartVideo(const TDriverChoice& choice, std::string& display) {
  // SDL's default GL-backed window surface is slow to start, large, and
  // Mesa's software renderer faults on unmasked floating-point exceptions.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing an error box shown before the form must not end the program.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  std::string failure = choice.Reason;
  for (const TDriverAttempt& attempt : choice.Attempts) {
    const bool x11 = attempt.Driver == "x11";
    if (x11) {
      failure = ConnectX11(SDL_getenv("DISPLAY"));
      if (!failure.empty()) continue;
      QuietMissingExtensions();
    }
    if (!attempt.Chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, attempt.Driver.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      failure.clear();
      display = attempt.Display;
      break;
    }
    failure = x11 || attempt.Driver == "wayland" ? "the display " + attempt.Display + " does not answer"
                                                  : std::string(SDL_GetError());
  }
  if (!failure.empty()) {
    SDL_SetError("%s", failure.c_str());
    return false;
  }
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) HandleXErrors();
  if (OnWayland()) {
    if (display.empty()) display = "wayland-0";
    // SDL's Wayland windows are all OpenGL windows: each loads EGL and Mesa
    // when it is made and unloads them when it goes. They stay loaded, so
    // the hidden probes (the output's scale, the connection) and the form's
    // window load them once.
    if (SDL_GL_LoadLibrary(nullptr) != 0) return false;
  }
  // The X key events carry the modifier state that tells AltGr from Alt.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

bool OnWayland() { return SDL_strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0; }

}  // namespace vcl::sdl
