/*
 * Derives the output's scale from the buffer width of a short-lived hidden window.
 */
#include "vcl/sdl/OutputScale.h"

#include <SDL.h>

namespace vcl::sdl {

int OutputScale() {
  constexpr int Size = 64;
  SDL_Window* probe =
      SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, Size, Size,
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (probe == nullptr) return 1;
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(probe, &width, &height);
  SDL_DestroyWindow(probe);
  // Rounds down: 128 pixels give 2, 100 give 1.
  return width > Size ? width / Size : 1;
}

}  // namespace vcl::sdl
