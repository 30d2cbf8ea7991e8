#include "vcl/DriverChoice.h"

#include <algorithm>
#include <cctype>

namespace vcl {

namespace {

// The longest path of a Wayland display's socket that libwayland connects
// to: a Unix socket address holds 108 bytes, the terminating zero included.
constexpr std::size_t MaxWaylandSocketPath = 107;

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Why libwayland cannot find `display`, or nothing when it can look.
std::string WaylandUnreachable(const TDisplayEnvironment& environment, const std::string& display) {
  std::string socket = display;
  if (!display.starts_with('/')) {
    if (!Set(environment.RuntimeDir))
      return "the Wayland display " + display + " cannot be found: XDG_RUNTIME_DIR is not set";
    if (*environment.RuntimeDir != '/')
      return "the Wayland display " + display + " cannot be found: XDG_RUNTIME_DIR is not an absolute path";
    socket = std::string(environment.RuntimeDir) + "/" + display;
  }
  if (socket.size() > MaxWaylandSocketPath)
    return "the Wayland display " + display + " cannot be found: the path of its socket is longer than " +
           std::to_string(MaxWaylandSocketPath) + " bytes";
  return {};
}

// Whether SDL's video driver `driver` (in lower case) shows nothing on any
// screen: its windows exist only in memory.
bool ShowsNothing(const std::string& driver) { return driver == "dummy" || driver == "evdev" || driver == "offscreen"; }

// Why the user's SDL_VIDEODRIVER (in lower case) cannot show the window, or
// nothing.
std::string ChosenDriverUseless(const std::string& drivers) {
  for (std::size_t start = 0; start <= drivers.size();) {
    const std::size_t end = std::min(drivers.find(',', start), drivers.size());
    const std::string driver = drivers.substr(start, end - start);
    if (ShowsNothing(driver)) return "the video driver " + driver + " (SDL_VIDEODRIVER) shows no window";
    start = end + 1;
  }
  return {};
}

}  // namespace

TDriverChoice ChooseVideoDrivers(const TDisplayEnvironment& environment) {
  TDriverChoice choice;
  const std::string wayland = Set(environment.WaylandDisplay) ? environment.WaylandDisplay : "wayland-0";
  if (Set(environment.VideoDriver)) {
    const std::string driver = LowerCase(environment.VideoDriver);
    choice.Reason = ChosenDriverUseless(driver);
    if (driver == "wayland" && choice.Reason.empty()) choice.Reason = WaylandUnreachable(environment, wayland);
    if (driver == "x11" && !Set(environment.X11Display)) choice.Reason = "no display: DISPLAY is not set";
    if (!choice.Reason.empty()) return choice;
    std::string display = driver;
    if (driver == "wayland") display = wayland;
    if (driver == "x11") display = environment.X11Display;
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
  if (choice.Attempts.empty() && choice.Reason.empty())
    choice.Reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return choice;
}

TBackendKind BackendFor(const TDriverAttempt& attempt) {
  return attempt.Driver == "wayland" ? TBackendKind::Wayland : TBackendKind::Sdl;
}

}  // namespace vcl
