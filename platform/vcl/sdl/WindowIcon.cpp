// The icon's pixels are a PNG drawn at build time from the one drawing every
// icon of the program comes from, compiled in as it is (as the font is) and
// decoded by stb_image: a few microseconds for its 64 × 64 pixels.
#include "vcl/sdl/WindowIcon.h"

#include <cstddef>

#ifndef LENS_WINDOW_ICON
#error "LENS_WINDOW_ICON must name the icon's PNG file"
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#include <stb_image.h>

asm(".pushsection .rodata\n"
    ".hidden lens_icon_start\n"
    ".globl lens_icon_start\n"
    "lens_icon_start:\n"
    ".incbin \"" LENS_WINDOW_ICON "\"\n"
    ".hidden lens_icon_end\n"
    ".globl lens_icon_end\n"
    "lens_icon_end:\n"
    ".popsection\n");

extern "C" const unsigned char lens_icon_start[], lens_icon_end[];

namespace vcl::sdl {

void SetWindowIcon(SDL_Window* window) {
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(lens_icon_start, static_cast<int>(lens_icon_end - lens_icon_start), &width,
                                          &height, &channels, 4);
  // A window without its icon still works: nothing to report.
  if (pixels == nullptr) return;
  // The bytes R, G, B, A in this order: SDL's RGBA32.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
      icon != nullptr) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(pixels);
}

}  // namespace vcl::sdl
