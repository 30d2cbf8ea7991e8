/*
 * Picks the pixels per inch for forms: the reported value held within 96 to 480, then lowered
 * until the size fits.
 */
#include "vcl/Screen.h"

#include <algorithm>
#include <cmath>

namespace vcl {

int ScreenPixelsPerInchFrom(double reported) {
  constexpr double Largest = 480;
  // Written as a negation so that NaN, which fails every comparison, also gives 96.
  if (!(reported >= DesignPixelsPerInch)) return DesignPixelsPerInch;
  return static_cast<int>(std::lround(std::min(reported, Largest)));
}

int FittingPixelsPerInch(int wanted, const std::function<TRect(int)>& sizeAt, const TRect& area) {
  for (int ppi = wanted; ppi > DesignPixelsPerInch; --ppi) {
    const TRect size = sizeAt(ppi);
    if (size.Width() <= area.Width() && size.Height() <= area.Height()) return ppi;
  }
  // Returned without asking sizeAt, so the designed size may exceed the area.
  return DesignPixelsPerInch;
}

}  // namespace vcl
