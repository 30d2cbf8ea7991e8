// The form's window and the screen around it. What it does: sdl/FormWindow.h.
#include "vcl/sdl/FormWindow.h"

#include <algorithm>

#include "vcl/Forms.h"
#include "vcl/sdl/OutputScale.h"
#include "vcl/sdl/Rect.h"

namespace vcl::sdl {

namespace {

// The logical pixel that holds buffer pixel `pixel` at `scale`.
int LogicalPixel(int pixel, int scale) { return pixel >= 0 ? pixel / scale : -((-pixel + scale - 1) / scale); }

}  // namespace

SDL_Window* CreateFormWindow(const TForm& form, const TRect& place, int scale) {
  // SDL places and sizes windows in logical pixels.
  return SDL_CreateWindow(form.Caption.c_str(), LogicalPixel(place.Left, scale), LogicalPixel(place.Top, scale),
                          LogicalSize(place.Width(), scale), LogicalSize(place.Height(), scale),
                          SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
}

TRect UsableArea(SDL_Window* window, int scale) {
  const int display = window != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) return {};
  return RectOf(usable).Scaled(scale, 1);
}

TRect ClientWorkArea(SDL_Window* window, int scale) {
  TRect area = UsableArea(window, scale);
  // A window manager's frame is known once the window is there.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!area.IsEmpty() && window != nullptr && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
    area.Right -= (left + right) * scale;
    area.Bottom -= (top + bottom) * scale;
  }
  return area;
}

TRect WindowPlace(SDL_Window* window) {
  SDL_Rect place{0, 0, 0, 0};
  SDL_GetWindowPosition(window, &place.x, &place.y);
  SDL_GetWindowSize(window, &place.w, &place.h);
  return RectOf(place);
}

void FitToForm(SDL_Window* window, const TForm& form, int scale) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const int logicalWidth = LogicalSize(form.ClientWidth, scale), logicalHeight = LogicalSize(form.ClientHeight, scale);
  if (width != logicalWidth || height != logicalHeight) SDL_SetWindowSize(window, logicalWidth, logicalHeight);
}

int ShownScale(SDL_Window* window) {
  int width = 0, height = 0, pixels = 0, rows = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_GetWindowSizeInPixels(window, &pixels, &rows);
  return width > 0 && pixels >= width ? pixels / width : 0;
}

}  // namespace vcl::sdl
