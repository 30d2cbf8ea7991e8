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

// Creates the form's window, hidden, with the form's caption, at `place`
// (its top left and client size, Backend.h). Not resizable, so a window
// manager gives it no maximise button. Null when it fails; SDL_GetError says
// why.
SDL_Window* CreateFormWindow(const TForm& form, const TRect& place, int scale);

// The usable area of the display `window` is on (the first one before there
// is a window), in buffer pixels; empty when SDL cannot tell.
TRect UsableArea(SDL_Window* window, int scale);

// That area less the size of the frame a window manager puts around the
// form's window.
TRect ClientWorkArea(SDL_Window* window, int scale);

// Where `window` lies on the screen, in logical pixels.
TRect WindowPlace(SDL_Window* window);

// Gives `window` the form's client size, where it has another.
void FitToForm(SDL_Window* window, const TForm& form, int scale);

// The scale `window` shows at now (the highest of the outputs it is on), or
// 0 before it knows.
int ShownScale(SDL_Window* window);

}  // namespace vcl::sdl
