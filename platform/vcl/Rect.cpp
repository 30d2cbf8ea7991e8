// The verbs of rectangles that place and scale them (Rect.h).
#include "vcl/Rect.h"

#include <climits>
#include <cstdint>

namespace vcl {

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // 64 bits hold the product of any two ints, so only the final quotient needs a range check.
  std::int64_t product = std::int64_t{number} * numerator, divisor = denominator;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  // Adding half the divisor before the division rounds halves away from zero.
  const std::int64_t half = divisor / 2;
  // Negative products are rounded as positive ones: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives
  // -3.
  const std::int64_t quotient = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
  return quotient < INT_MIN || quotient > INT_MAX ? -1 : static_cast<int>(quotient);
}

TRect TRect::KeptInside(const TRect& area) const {
  // The max comes last so that the left edge wins: width 120 at 10 in an area from 0 to 100 gives
  // min(10, -20), then 0.
  return MovedTo(std::max(area.Left, std::min(Left, area.Right - Width())),
                 std::max(area.Top, std::min(Top, area.Bottom - Height())));
}

TRect TRect::CentredOn(const TRect& other) const {
  return MovedTo(other.Left + other.Width() / 2 - Width() / 2, other.Top + other.Height() / 2 - Height() / 2);
}

TRect TRect::Scaled(int numerator, int denominator) const {
  const int left = MulDiv(Left, numerator, denominator), top = MulDiv(Top, numerator, denominator);
  // Scaling Right itself could change the size: from 1 to 2 at 3 / 2, the width 1 becomes 2
  // wherever the rectangle lies.
  return {left, top, left + MulDiv(Width(), numerator, denominator), top + MulDiv(Height(), numerator, denominator)};
}

}  // namespace vcl
