// Which displays the viewer tries, in order, from the session's
// environment, why none where none fits, and which backend serves each.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vcl/DriverChoice.h"

namespace {

using vcl::BackendFor;
using vcl::ChooseVideoDrivers;
using vcl::TBackendKind;
using vcl::TDisplayEnvironment;

// "driver display" per attempt, an asterisk for the user's own choice.
std::vector<std::string> Attempts(const TDisplayEnvironment& environment) {
  std::vector<std::string> attempts;
  // Flattens each attempt into one string, so a whole list compares with a single EXPECT_EQ that
  // checks drivers, displays, order and length together: driver x11 on display :0 becomes "x11
  // :0", or "x11 :0*" when Chosen is set. The loop names the data member Attempts directly, which
  // keeps a result returned by value alive until the loop ends; reaching the list through an
  // accessor that returns a reference would not, before C++23.
  for (const auto& attempt : ChooseVideoDrivers(environment).Attempts)
    attempts.push_back(attempt.Driver + " " + attempt.Display + (attempt.Chosen ? "*" : ""));
  return attempts;
}

// A set SDL_VIDEODRIVER replaces the search through the session's displays instead of heading it:
// x11 on a Wayland session yields only "x11 :0*", with no Wayland attempt behind it. Without that
// choice, Wayland comes before X11, and a Wayland display that cannot be reached is passed over
// when DISPLAY is there to fall back on.
TEST(DriverChoice, FollowsTheSessionAndTheUsersChoice) {
  // Names whose socket paths take 107 and 108 bytes in /tmp or as a path,
  // and a runtime folder too long for any socket in it.
  const std::string fits(102, 'w'), overlong(103, 'w'), overlongPath = "/" + std::string(107, 'w'),
                    overlongFolder = "/" + std::string(110, 'r');
  // The lengths sit right at the limit: "/tmp/" is 5 bytes, so 102 more make 107 and still fit,
  // while 103 make 108 and do not. The path is 1 + 107 = 108 bytes by itself, and the folder's 111
  // are too many before any socket name is added. Rows hold c_str() pointers into these strings,
  // so the strings must stay declared ahead of the table and unchanged while it is in use.
  const struct {
    const char* name;
    // Filled by position, so two swapped values would still compile. A nullptr stands for an unset
    // variable and "" for one that is set but empty; the rows expect the same outcome from both.
    TDisplayEnvironment environment;  // SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR
    // In the order they are to be tried; empty when no display fits. For the user's wayland with
    // WAYLAND_DISPLAY unset, the expected display is wayland-0.
    std::vector<std::string> attempts;
    // Empty in each row that has an attempt, even where Wayland was passed over on the way to X11;
    // a row without attempts gives the full text.
    std::string reason;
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
      {"the user's driver in SDL's spelling, any case", {"X11", ":0", nullptr, nullptr}, {"x11 :0*"}, ""},
      {"the user's x11 without DISPLAY", {"x11", nullptr, "wayland-0", "/run/user/1000"}, {}, "no display: DISPLAY is not set"},
      {"the user's X11 with an empty DISPLAY", {"X11", "", nullptr, nullptr}, {}, "no display: DISPLAY is not set"},
      // Drivers that show nothing: the window would run unseen until killed.
      {"the dummy driver", {"dummy", ":0", nullptr, nullptr}, {}, "the video driver dummy (SDL_VIDEODRIVER) shows no window"},
      {"the offscreen driver",
       {"offscreen", ":0", "wayland-0", "/run/user/1000"},
       {},
       "the video driver offscreen (SDL_VIDEODRIVER) shows no window"},
      {"the dummy driver with evdev input", {"evdev", nullptr, nullptr, nullptr}, {}, "the video driver evdev (SDL_VIDEODRIVER) shows no window"},
      {"a driver that shows nothing in capitals", {"Dummy", ":0", nullptr, nullptr}, {}, "the video driver dummy (SDL_VIDEODRIVER) shows no window"},
      {"a driver that shows nothing behind one that does",
       {"x11,offscreen", ":0", nullptr, nullptr},
       {},
       "the video driver offscreen (SDL_VIDEODRIVER) shows no window"},
      {"a list of drivers that show something", {"wayland,x11", ":0", "wayland-0", "/run/user/1000"}, {"wayland,x11 wayland,x11*"}, ""},
      // A Unix socket address holds 107 bytes of path: libwayland would
      // complain in its own words of a longer one.
      {"a Wayland socket path of 107 bytes",
       {nullptr, nullptr, fits.c_str(), "/tmp"},
       {"wayland " + fits},
       ""},
      {"a Wayland socket path of 108 bytes",
       {nullptr, nullptr, overlong.c_str(), "/tmp"},
       {},
       "the Wayland display " + overlong + " cannot be found: the path of its socket is longer than 107 bytes"},
      {"a Wayland socket path of 108 bytes, Xwayland there", {nullptr, ":0", overlong.c_str(), "/tmp"}, {"x11 :0"}, ""},
      {"a Wayland display named by a path of 108 bytes",
       {nullptr, nullptr, overlongPath.c_str(), nullptr},
       {},
       "the Wayland display " + overlongPath + " cannot be found: the path of its socket is longer than 107 bytes"},
      {"the user's wayland in a runtime folder too long for its socket",
       {"wayland", ":0", nullptr, overlongFolder.c_str()},
       {},
       "the Wayland display wayland-0 cannot be found: the path of its socket is longer than 107 bytes"},
  };
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the name
    // tells which row failed.
    EXPECT_EQ(Attempts(c.environment), c.attempts) << c.name;
    EXPECT_EQ(ChooseVideoDrivers(c.environment).Reason, c.reason) << c.name;
  }
}

// Wayland is the backend of our own, chosen by the session or the user;
// everything else is SDL's, a list the user gives SDL too.
TEST(DriverChoice, WaylandIsOursAndTheRestSdls) {
  const struct {
    TDisplayEnvironment environment;  // SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR
    // One entry per attempt, in the same order. The list "wayland,x11" is a single attempt, hence
    // one Sdl entry although it names wayland first, whereas "Wayland" alone goes to the Wayland
    // backend despite its capital.
    std::vector<TBackendKind> backends;
  } cases[] = {
      {{nullptr, ":0", "wayland-1", "/run/user/1000"}, {TBackendKind::Wayland, TBackendKind::Sdl}},
      {{nullptr, nullptr, "wayland-0", "/run/user/1000"}, {TBackendKind::Wayland}},
      {{"Wayland", ":0", nullptr, "/run/user/1000"}, {TBackendKind::Wayland}},
      {{nullptr, ":0", nullptr, nullptr}, {TBackendKind::Sdl}},
      {{"x11", ":0", "wayland-0", "/run/user/1000"}, {TBackendKind::Sdl}},
      {{"wayland,x11", ":0", "wayland-0", "/run/user/1000"}, {TBackendKind::Sdl}},
  };
  for (const auto& c : cases) {
    std::vector<TBackendKind> backends;
    for (const auto& attempt : ChooseVideoDrivers(c.environment).Attempts) backends.push_back(BackendFor(attempt));
    // These rows have no name, so the message identifies them by two variables, which together
    // differ in every row. Either pointer may be null, so a readable text takes its place.
    EXPECT_EQ(backends, c.backends) << (c.environment.VideoDriver ? c.environment.VideoDriver : "(no SDL_VIDEODRIVER)")
                                    << " " << (c.environment.WaylandDisplay ? c.environment.WaylandDisplay : "");
  }
}

}  // namespace
