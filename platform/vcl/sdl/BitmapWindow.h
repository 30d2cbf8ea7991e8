// Shows bitmaps in an SDL window, on every SDL video driver: the one way the
// form and the error box reach the screen.
//
// Where the video driver has a software framebuffer (X11) the bitmap is
// copied into the window surface, as fast to start as anything. Where it has
// none (SDL 2.26's Wayland driver, with SDL's framebuffer acceleration
// turned off) a streaming texture of the driver's renderer carries it: SDL's
// software renderer draws into the window surface too, so it is no help
// there (measured under weston 10), and the renderer is OpenGL, which Mesa
// runs in software where there is no GPU.
#pragma once

#include <vector>

#include <SDL.h>

#include "vcl/Graphics.h"

namespace vcl::sdl {

class TBitmapWindow {
 public:
  TBitmapWindow() = default;
  ~TBitmapWindow();
  TBitmapWindow(const TBitmapWindow&) = delete;
  TBitmapWindow& operator=(const TBitmapWindow&) = delete;

  // Prepares `window` (which stays the caller's) for bitmaps. False, with
  // SDL_GetError saying why, when neither way works there.
  bool Attach(SDL_Window* window);
  // The top left of `Bitmap`, as much as fills `Place` (window coordinates).
  struct TPart {
    const TBitmap* Bitmap;
    TRect Place;
  };
  // Fills the window with `background` and shows the parts over it, later
  // ones above earlier ones.
  void Show(TColor background, const std::vector<TPart>& parts);
  // Shows `bitmap` with its top left at the window's.
  void Show(const TBitmap& bitmap);

 private:
  // The window's picture for the renderer, which takes one texture.
  TBitmap FFrame;
  SDL_Window* FWindow = nullptr;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;
  int FTextureWidth = 0, FTextureHeight = 0;
};

}  // namespace vcl::sdl
