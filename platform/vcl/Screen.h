// The screen rules every backend follows: the pixels per inch a form is
// scaled to, as far as it fits. Where a window of fixed size may lie is
// TRect::KeptInside (Rect.h).
#pragma once

#include <functional>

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

}  // namespace vcl
