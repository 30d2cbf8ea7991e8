// The screen rules every backend follows: the pixels per inch a form is
// scaled to, as far as it fits. Where a window of fixed size may lie is
// TRect::KeptInside (Rect.h).
#pragma once

#include <functional>
#include <vector>

#include "vcl/Graphics.h"

namespace vcl {

// The pixels per inch forms are designed at, and a screen without text
// scaling has: every size of a form description is a size at this.
inline constexpr int DesignPixelsPerInch = 96;

// The pixels per inch forms are scaled to, from what the system reports
// (0 or less: nothing). Below the designed 96 the form keeps its designed
// size, so its picture is never clipped; above 480 a window would be of no
// use and its bitmap needlessly large. Rounded to whole pixels per inch.
int ScreenPixelsPerInchFrom(double reported);

// The largest pixels per inch, from `wanted` down to the designed one, at
// which something whose size at a pixels per inch `sizeAt` tells lies wholly
// in `area`: a window or box larger than the screen could not be used, so
// it is scaled up at most as far as it fits. The designed pixels per inch
// when nothing larger fits (or `wanted` is not larger).
int FittingPixelsPerInch(int wanted, const std::function<TRect(int)>& sizeAt, const TRect& area);

// Scaled outputs (Wayland): a surface's buffer has `scale` pixels per
// logical pixel, the compositor's unit for sizes and the pointer.

// Buffer pixels per logical pixel of what is drawn at `pixelsPerInch`: a
// form or box scaled for an output of scale 2 is drawn at 192.
constexpr int ScaleOf(int pixelsPerInch) { return pixelsPerInch >= 2 * DesignPixelsPerInch ? pixelsPerInch / DesignPixelsPerInch : 1; }

// The size in logical pixels that holds `pixels` buffer pixels at `scale`:
// rounded up, so nothing of the picture is cut off.
constexpr int LogicalSize(int pixels, int scale) { return scale > 1 ? (pixels + scale - 1) / scale : pixels; }

// The largest output scale taken from a compositor: above it (or below 1) a
// scale is taken as that bound (as 1), so no buffer size can overflow.
inline constexpr int MostOutputScale = 8;

// The scale a surface is drawn at on the outputs whose scales are `scales`:
// the largest, so it is sharp on each; `fallback` while it shows on none.
int SurfaceScale(const std::vector<int>& scales, int fallback);

// A surface for a picture of `width` × `height` buffer pixels at `scale`:
// its size in logical pixels (the compositor's), and its buffer's, a whole
// number of logical pixels (the compositor refuses others), the picture at
// its top left.
struct TSurfaceSize {
  int Width = 0, Height = 0;
  int BufferWidth = 0, BufferHeight = 0;
};
TSurfaceSize SurfaceSizeOf(int width, int height, int scale);

}  // namespace vcl
