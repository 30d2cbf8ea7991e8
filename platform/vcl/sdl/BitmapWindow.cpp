#include "vcl/sdl/BitmapWindow.h"

namespace vcl::sdl {

TBitmapWindow::~TBitmapWindow() {
  if (FTexture != nullptr) SDL_DestroyTexture(FTexture);
  if (FRenderer != nullptr) SDL_DestroyRenderer(FRenderer);
}

bool TBitmapWindow::Attach(SDL_Window* window) {
  FWindow = window;
  if (SDL_GetWindowSurface(window) != nullptr) return true;
  FRenderer = SDL_CreateRenderer(window, -1, 0);
  return FRenderer != nullptr;
}

void TBitmapWindow::Show(const TBitmap& bitmap) {
  if (FWindow == nullptr || bitmap.Width() <= 0 || bitmap.Height() <= 0) return;
  // TColor is 0x00BBGGRR, which is SDL's XBGR8888.
  const int pitch = bitmap.Width() * static_cast<int>(sizeof(TColor));
  if (FRenderer == nullptr) {
    SDL_Surface* target = SDL_GetWindowSurface(FWindow);
    if (target == nullptr) return;
    // The source surface borrows the pixels.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<TColor*>(bitmap.Data()), bitmap.Width(),
                                                             bitmap.Height(), 32, pitch, SDL_PIXELFORMAT_XBGR8888);
    if (source == nullptr) return;
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(FWindow);
    return;
  }
  if (FTexture == nullptr || FTextureWidth != bitmap.Width() || FTextureHeight != bitmap.Height()) {
    if (FTexture != nullptr) SDL_DestroyTexture(FTexture);
    FTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING, bitmap.Width(),
                                 bitmap.Height());
    if (FTexture == nullptr) return;
    FTextureWidth = bitmap.Width();
    FTextureHeight = bitmap.Height();
  }
  SDL_UpdateTexture(FTexture, nullptr, bitmap.Data(), pitch);
  const SDL_Rect place{0, 0, bitmap.Width(), bitmap.Height()};
  SDL_RenderClear(FRenderer);
  SDL_RenderCopy(FRenderer, FTexture, nullptr, &place);
  SDL_RenderPresent(FRenderer);
}

}  // namespace vcl::sdl
