// Rectangles of pixels, and the verbs that place and scale them: where a
// window may lie, and what a form's sizes become at another pixels per inch.
#pragma once

#include <algorithm>

namespace vcl {

// number * numerator / denominator in 64 bits, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit 32 bits.
int MulDiv(int number, int numerator, int denominator);

// The pixels Left <= x < Right, Top <= y < Bottom; empty when either range is.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  // The pixels both rectangles hold; empty when they share none.
  TRect Intersect(const TRect& other) const {
    return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
            std::min(Bottom, other.Bottom)};
  }
  bool operator==(const TRect&) const = default;
  // The same size with its top left at (x, y).
  TRect MovedTo(int x, int y) const { return {x, y, x + Width(), y + Height()}; }
  // The same size moved just enough to lie wholly in `area`; where it is
  // wider or higher than the area, its left or top edge wins. Otherwise
  // part of a window of fixed size could not be reached.
  TRect KeptInside(const TRect& area) const;
  // The same size with its centre on `other`'s, each rounded down to a
  // pixel as halving a size rounds.
  TRect CentredOn(const TRect& other) const;
  // Its top left and its size each scaled by numerator / denominator, as
  // MulDiv rounds: the size does not depend on where the rectangle lies.
  TRect Scaled(int numerator, int denominator) const;
};

}  // namespace vcl
