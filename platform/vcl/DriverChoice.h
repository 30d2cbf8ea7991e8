// Which displays the viewer tries, in order, from the session's environment,
// and which backend serves each: the rule a user of either desktop expects.
// It includes no window system, so it is tested without a display. The
// drivers are named as SDL names them, since SDL_VIDEODRIVER is the user's
// way to choose; Wayland is served by the backend of our own
// (WaylandBackend.h), everything else by SDL (SdlBackend.h).
//
//  - SDL_VIDEODRIVER set: that driver only, as the user asked. SDL reads the
//    name without regard to case, and a list of names separated by commas
//    as drivers to try in turn. A driver that shows nothing (SDL's dummy,
//    evdev and offscreen drivers) is refused: the window would run unseen
//    until killed. The x11 driver needs DISPLAY.
//  - WAYLAND_DISPLAY set: native Wayland, then X11 (Xwayland, say) when
//    DISPLAY is set too and the Wayland connection cannot be made. SDL itself
//    would prefer X11 there.
//  - DISPLAY set: X11.
//  - Neither: nothing to try. SDL would run the window unseen on its
//    offscreen driver.
// Wayland needs XDG_RUNTIME_DIR (an absolute path) to find a display that is
// not named by an absolute path, and the path of the display's socket must
// fit a socket address; otherwise libwayland writes its own words to
// standard error, so it is not tried and the reason is kept for the user.
#pragma once

#include <string>
#include <vector>

namespace vcl {

// The variables the rule reads; null where unset.
struct TDisplayEnvironment {
  const char* VideoDriver = nullptr;
  const char* X11Display = nullptr;
  const char* WaylandDisplay = nullptr;
  const char* RuntimeDir = nullptr;
};

struct TDriverAttempt {
  // The driver's SDL name, in lower case.
  std::string Driver;
  // The display as the user knows it, for messages.
  std::string Display;
  // The user's own choice, which SDL reads from SDL_VIDEODRIVER itself.
  bool Chosen = false;
};

struct TDriverChoice {
  std::vector<TDriverAttempt> Attempts;
  // Why nothing is tried, in the program's words; empty when something is.
  std::string Reason;
};

TDriverChoice ChooseVideoDrivers(const TDisplayEnvironment& environment);

enum class TBackendKind { Sdl, Wayland };

// The backend that makes `attempt`: Wayland is ours, whether the session or
// the user chose it; SDL's Wayland driver would draw through EGL.
TBackendKind BackendFor(const TDriverAttempt& attempt);

}  // namespace vcl
