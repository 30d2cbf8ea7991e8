// Starting SDL's video on the display the session names, and nothing else:
// other drivers would write their own complaints to standard error, and one
// without a screen would run the window unseen (DriverChoice.h).
#pragma once

#include <string>

#include "vcl/DriverChoice.h"

namespace vcl::sdl {

// Starts SDL's video on the first of `choice`'s attempts that works (the
// ones left to SDL), or says the choice's reason when none is left. Returns
// the display as the user knows it (":0", "wayland-0"), or false with
// SDL_GetError saying why in the program's words.
bool StartVideo(const TDriverChoice& choice, std::string& display);

// Whether SDL runs on its Wayland driver.
bool OnWayland();

}  // namespace vcl::sdl
