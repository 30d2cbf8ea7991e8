// The window that shows a form, and the screen around it. Sizes and
// positions of forms are in buffer pixels; SDL's windows and displays are in
// logical ones, `scale` buffer pixels each (sdl/OutputScale.h).
#pragma once

#include <SDL.h>

#include "vcl/Graphics.h"

namespace vcl {
class TForm;
}

namespace vcl::sdl {

// Creates the form's window, hidden, with the form's caption and client
// size, at its position moved just enough to lie
// wholly in the usable area of the first display. Not resizable, so a window
// manager gives it no maximise button. Null when it fails; SDL_GetError says
// why.
SDL_Window* CreateFormWindow(const TForm& form, int scale);

// The usable area of the display `window` is on (the first one before there
// is a window), in buffer pixels; empty when SDL cannot tell.
TRect UsableArea(SDL_Window* window, int scale);

// That area less the frame a window manager puts around the form's window.
TRect ClientWorkArea(SDL_Window* window, int scale);

// Gives `window` the form's client size, where it has another.
void FitToForm(SDL_Window* window, const TForm& form, int scale);

// The scale `window` shows at now (the highest of the outputs it is on), or
// 0 before it knows.
int ShownScale(SDL_Window* window);

}  // namespace vcl::sdl
