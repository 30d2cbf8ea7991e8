/*
 * Puts a background colour and clipped bitmaps into an SDL window by one of two routes. Attach
 * picks the route and must come before Show, which does nothing without a window. While FRenderer
 * is null, Show blits straight into the window surface; otherwise it composes the picture in
 * FFrame, uploads that to FTexture and presents it.
 */
#include "vcl/sdl/BitmapWindow.h"

#include <algorithm>

#include "vcl/sdl/Rect.h"

namespace vcl::sdl {

// The texture goes first: destroying a renderer frees its textures, so the other order would free
// this one twice.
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
  Show(clBlack, {{&bitmap, {0, 0, bitmap.Width(), bitmap.Height()}}});
}

void TBitmapWindow::Show(TColor background, const std::vector<TPart>& parts) {
  if (FWindow == nullptr) return;
  if (FRenderer == nullptr) {
    // Fetched anew for each picture, because SDL invalidates the surface when the window's size
    // changes.
    SDL_Surface* target = SDL_GetWindowSurface(FWindow);
    if (target == nullptr) return;
    SDL_FillRect(target, nullptr,
                 SDL_MapRGB(target->format, RedOf(background), GreenOf(background), BlueOf(background)));
    for (const TPart& part : parts) {
      const TBitmap& bitmap = *part.Bitmap;
      if (bitmap.Width() <= 0 || bitmap.Height() <= 0) continue;
      // TColor is 0x00BBGGRR, which is SDL's XBGR8888; the surface borrows the pixels.
      SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<TColor*>(bitmap.Data()), bitmap.Width(), bitmap.Height(), 32,
          bitmap.Width() * static_cast<int>(sizeof(TColor)), SDL_PIXELFORMAT_XBGR8888);
      if (source == nullptr) continue;
      // Both rectangles have the size of Place, so nothing is stretched: a Place from (10, 20) to
      // (110, 70) reads 100 by 50 pixels from the bitmap's top left.
      SDL_Rect from = SdlRectOf(part.Place.MovedTo(0, 0)), to = SdlRectOf(part.Place);
      SDL_BlitSurface(source, &from, target, &to);
      SDL_FreeSurface(source);
    }
    SDL_UpdateWindowSurface(FWindow);
    return;
  }
  // The renderer takes the window's whole picture in one streaming texture,
  // a texel for each pixel of the output, so nothing is stretched.
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(FRenderer, &width, &height) != 0) return;
  if (width <= 0 || height <= 0) return;
  if (FFrame.Width() != width || FFrame.Height() != height) FFrame = TBitmap(width, height);
  TCanvas canvas(FFrame);
  canvas.Brush.Color = background;
  canvas.FillRect({0, 0, width, height});
  for (const TPart& part : parts) {
    // Clipped to the window and to the bitmap.
    const TBitmap& bitmap = *part.Bitmap;
    // In a frame 200 wide, a bitmap 50 wide placed at 180 leaves columns 180 to 199; without the
    // clipping the copy below would run past both rows.
    const TRect shown =
        part.Place.Intersect(FFrame.Bounds()).Intersect(bitmap.Bounds().MovedTo(part.Place.Left, part.Place.Top));
    if (shown.IsEmpty()) continue;
    for (int y = shown.Top; y < shown.Bottom; ++y) {
      const TColor* row = bitmap.Row(y - part.Place.Top) - part.Place.Left;
      // Both sides count in window columns: with Place.Left at 180, window column 185 takes bitmap
      // column 5.
      std::copy(row + shown.Left, row + shown.Right, FFrame.Row(y) + shown.Left);
    }
  }
  // The texture is kept between pictures and made again only when the output size changes or an
  // earlier creation failed.
  if (FTexture == nullptr || FTextureWidth != width || FTextureHeight != height) {
    if (FTexture != nullptr) SDL_DestroyTexture(FTexture);
    FTexture = SDL_CreateTexture(FRenderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (FTexture == nullptr) return;
    FTextureWidth = width;
    FTextureHeight = height;
  }
  SDL_UpdateTexture(FTexture, nullptr, FFrame.Data(), width * static_cast<int>(sizeof(TColor)));
  SDL_RenderClear(FRenderer);
  SDL_RenderCopy(FRenderer, FTexture, nullptr, nullptr);
  SDL_RenderPresent(FRenderer);
}

}  // namespace vcl::sdl
