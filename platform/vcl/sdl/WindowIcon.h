// The program's icon on its windows. On X11, SDL sets it as _NET_WM_ICON,
// which taskbars and window switchers show. On Wayland SDL sets nothing:
// there the desktop finds the icon through the window's app id, which SDL
// makes the program's name (lensview), the name of its desktop entry.
#pragma once

#include <SDL.h>

namespace vcl::sdl {

void SetWindowIcon(SDL_Window* window);

}  // namespace vcl::sdl
