/*
 * Turns the display settings of the environment into an ordered list of video drivers to try, or a
 * reason why there is none. A driver named outright is the sole attempt; otherwise Wayland comes
 * before X11. Only the strings are examined, no display is contacted.
 */
#include "vcl/sdl/DriverChoice.h"

namespace vcl::sdl {

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// Why libwayland cannot find `display`, or nothing when it can look.
std::string WaylandUnreachable(const TDisplayEnvironment& environment, const std::string& display) {
  // An absolute path names the socket itself, so the runtime directory is not needed.
  if (display.starts_with('/')) return {};
  if (!Set(environment.RuntimeDir))
    return "the Wayland display " + display + " cannot be found: XDG_RUNTIME_DIR is not set";
  if (*environment.RuntimeDir != '/')
    return "the Wayland display " + display + " cannot be found: XDG_RUNTIME_DIR is not an absolute path";
  return {};
}

}  // namespace

TDriverChoice ChooseVideoDrivers(const TDisplayEnvironment& environment) {
  TDriverChoice choice;
  const std::string wayland = Set(environment.WaylandDisplay) ? environment.WaylandDisplay : "wayland-0";
  if (Set(environment.VideoDriver)) {
    const std::string driver = environment.VideoDriver;
    if (driver == "wayland") {
      choice.Reason = WaylandUnreachable(environment, wayland);
      if (!choice.Reason.empty()) return choice;
    }
    // Other drivers have no display, so their own name stands in: "dummy" gives the attempt
    // {"dummy", "dummy", true}.
    std::string display = driver;
    if (driver == "wayland") display = wayland;
    if (driver == "x11" && Set(environment.X11Display)) display = environment.X11Display;
    choice.Attempts.push_back({driver, display, true});
    return choice;
  }
  if (Set(environment.WaylandDisplay)) {
    choice.Reason = WaylandUnreachable(environment, wayland);
    if (choice.Reason.empty()) choice.Attempts.push_back({"wayland", wayland});
  }
  if (Set(environment.X11Display)) {
    choice.Attempts.push_back({"x11", environment.X11Display});
    // X11 is tried instead: if it fails, its reason is the one to give.
    choice.Reason.clear();
  }
  // A reason left by the Wayland check is more exact and is kept.
  if (choice.Attempts.empty() && choice.Reason.empty())
    choice.Reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return choice;
}

}  // namespace vcl::sdl
