// SDL's rectangles (a corner and a size) and the toolkit's (TRect: edges),
// converted here only.
#pragma once

#include <SDL.h>

#include "vcl/Graphics.h"

namespace vcl::sdl {

inline TRect RectOf(const SDL_Rect& rect) { return {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h}; }

inline SDL_Rect SdlRectOf(const TRect& rect) { return {rect.Left, rect.Top, rect.Width(), rect.Height()}; }

}  // namespace vcl::sdl
