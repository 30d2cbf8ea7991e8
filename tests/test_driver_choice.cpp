// Which SDL video drivers the viewer tries, in order, from the session's
// environment, and why none where none fits.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vcl/sdl/DriverChoice.h"

namespace {

using vcl::sdl::ChooseVideoDrivers;
using vcl::sdl::TDisplayEnvironment;

// "driver display" per attempt, an asterisk for the user's own choice.
std::vector<std::string> Attempts(const TDisplayEnvironment& environment) {
  std::vector<std::string> attempts;
  for (const auto& attempt : ChooseVideoDrivers(environment).Attempts)
    attempts.push_back(attempt.Driver + " " + attempt.Display + (attempt.Chosen ? "*" : ""));
  return attempts;
}

TEST(DriverChoice, FollowsTheSessionAndTheUsersChoice) {
  const struct {
    const char* name;
    TDisplayEnvironment environment;  // SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR
    std::vector<std::string> attempts;
    const char* reason;
  } cases[] = {
      {"X11 session", {nullptr, ":0", nullptr, "/run/user/1000"}, {"x11 :0"}, ""},
      {"Wayland session without Xwayland", {nullptr, nullptr, "wayland-0", "/run/user/1000"}, {"wayland wayland-0"}, ""},
      {"Wayland session with Xwayland: Wayland first",
       {nullptr, ":0", "wayland-1", "/run/user/1000"},
       {"wayland wayland-1", "x11 :0"},
       ""},
      {"a Wayland display named by its path needs no runtime folder",
       {nullptr, nullptr, "/tmp/w/wayland-0", nullptr},
       {"wayland /tmp/w/wayland-0"},
       ""},
      {"Wayland without a runtime folder, Xwayland there", {nullptr, ":0", "wayland-0", nullptr}, {"x11 :0"}, ""},
      {"Wayland without a runtime folder",
       {nullptr, nullptr, "wayland-0", nullptr},
       {},
       "the Wayland display wayland-0 cannot be found: XDG_RUNTIME_DIR is not set"},
      {"Wayland with an empty runtime folder",
       {nullptr, nullptr, "wayland-0", ""},
       {},
       "the Wayland display wayland-0 cannot be found: XDG_RUNTIME_DIR is not set"},
      {"Wayland with a relative runtime folder",
       {nullptr, nullptr, "wayland-0", "run"},
       {},
       "the Wayland display wayland-0 cannot be found: XDG_RUNTIME_DIR is not an absolute path"},
      {"no display", {nullptr, nullptr, nullptr, "/run/user/1000"}, {}, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"empty variables are unset", {"", "", "", ""}, {}, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"the user's x11 on a Wayland session", {"x11", ":0", "wayland-0", "/run/user/1000"}, {"x11 :0*"}, ""},
      {"the user's wayland on an X11 session", {"wayland", ":0", nullptr, "/run/user/1000"}, {"wayland wayland-0*"}, ""},
      {"the user's wayland without a runtime folder",
       {"wayland", ":0", "wayland-2", nullptr},
       {},
       "the Wayland display wayland-2 cannot be found: XDG_RUNTIME_DIR is not set"},
      {"the user's other driver, even without a display", {"kmsdrm", nullptr, nullptr, nullptr}, {"kmsdrm kmsdrm*"}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Attempts(c.environment), c.attempts) << c.name;
    EXPECT_EQ(ChooseVideoDrivers(c.environment).Reason, c.reason) << c.name;
  }
}

}  // namespace
