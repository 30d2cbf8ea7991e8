// Starting SDL's video on the display the session names, and nothing else:
// other drivers would write their own complaints to standard error, and one
// without a screen would run the window unseen (sdl/DriverChoice.h).
#pragma once

#include <string>

namespace vcl::sdl {

// Starts SDL's video: native Wayland where WAYLAND_DISPLAY is set, else (or
// where Wayland cannot be reached) X11, or only the driver SDL_VIDEODRIVER
// names. Returns the display as the user knows it (":0", "wayland-0"), or
// false with SDL_GetError saying why in the program's words.
bool StartVideo(std::string& display);

// Whether SDL runs on its Wayland driver.
bool OnWayland();

}  // namespace vcl::sdl
