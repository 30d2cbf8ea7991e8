// The scale of the output a window will show on: how many buffer pixels
// make one logical pixel. Wayland compositors scale outputs (2 on most
// high-density screens) and report the pointer in logical pixels; X11 has no
// such scale (1), its desktops set Xft.dpi instead.
#pragma once

// LogicalSize: the window size that holds a picture at a scale.
#include "vcl/Screen.h"

namespace vcl::sdl {

// Learnt before any window shows, from a hidden window that asks for the
// output's pixels: SDL's display DPI and modes say nothing of it. 1 where
// the driver does not scale or the window cannot be made.
int OutputScale();

}  // namespace vcl::sdl
