// Colours, bitmaps and the canvas of the component-library stand-in.
//
// A canvas is a small set of drawing verbs over a plain bitmap of TColor
// values. Every verb clips to the bitmap first, so no coordinate can reach
// memory outside it. Nothing here knows about windows: this half builds and
// runs without a display, and the unit tests draw with it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vcl/Rect.h"

namespace vcl {

// A colour laid out as 0x00BBGGRR, the byte order the desktop library uses.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clWindowText = 0x000000;
// The button-face grey of a classic desktop theme.
inline constexpr TColor clBtnFace = 0xF0F0F0;
// Stands for "no colour"; never stored in a bitmap.
inline constexpr TColor clNone = 0x1FFFFFFF;

enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

enum class TFillStyle { fsBorder, fsSurface };
using enum TFillStyle;

// The colour's red, green and blue parts, and a colour made of them.
constexpr std::uint8_t RedOf(TColor color) { return color & 0xFF; }
constexpr std::uint8_t GreenOf(TColor color) { return (color >> 8) & 0xFF; }
constexpr std::uint8_t BlueOf(TColor color) { return (color >> 16) & 0xFF; }
constexpr TColor MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return TColor{red} | TColor{green} << 8 | TColor{blue} << 16;
}
// The colour as 0x00RRGGBB, the order of Windows' device-independent
// bitmaps, of web colours and of most pictures; and back.
constexpr std::uint32_t ColorToRgb(TColor color) {
  return std::uint32_t{RedOf(color)} << 16 | std::uint32_t{GreenOf(color)} << 8 | BlueOf(color);
}
constexpr TColor RgbToColor(std::uint32_t rgb) { return MakeColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A plain width × height array of colours, row by row from the top left.
class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int width, int height, TColor fill = clWhite);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TRect Bounds() const { return {0, 0, FWidth, FHeight}; }
  bool Contains(int x, int y) const { return Bounds().Contains(x, y); }
  // Unchecked access; callers clip first.
  TColor& At(int x, int y) { return FPixels[static_cast<std::size_t>(y) * FWidth + x]; }
  TColor At(int x, int y) const { return FPixels[static_cast<std::size_t>(y) * FWidth + x]; }
  TColor* Row(int y) { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
  const TColor* Row(int y) const { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
  const TColor* Data() const { return FPixels.data(); }

 private:
  int FWidth = 0, FHeight = 0;
  std::vector<TColor> FPixels;
};

struct TPen {
  TColor Color = clBlack;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

// Drawing verbs over one bitmap, which the canvas does not own.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap) : FBitmap(&bitmap) {}

  TPen Pen;
  TBrush Brush;

  // Fills Left <= x < Right, Top <= y < Bottom with the brush colour
  // (nothing when the brush is clear).
  void FillRect(const TRect& rect);

  // Draws the outline of the ellipse inscribed in the box Left <= x < Right,
  // Top <= y < Bottom with the pen: a closed, one-pixel, 8-connected curve
  // that stays inside the box. A solid brush also fills the interior.
  void Ellipse(int left, int top, int right, int bottom);

  // fsBorder: fills the 4-connected region around (x, y) that does not
  // contain `color`, with the brush. fsSurface: fills the 4-connected region
  // of pixels equal to `color`. Nothing happens when (x, y) lies outside the
  // bitmap, when the brush is clear, or when the start pixel does not qualify.
  void FloodFill(int x, int y, TColor color, TFillStyle style);

  TColor Pixel(int x, int y) const;  // clNone outside the bitmap
  void SetPixel(int x, int y, TColor color);  // ignored outside

  TBitmap& Bitmap() { return *FBitmap; }

 private:
  TBitmap* FBitmap;
};

}  // namespace vcl
