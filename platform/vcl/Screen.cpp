#include "vcl/Screen.h"

#include <algorithm>
#include <cmath>

namespace vcl {

int ScreenPixelsPerInchFrom(double reported) {
  constexpr double Largest = 480;
  if (!(reported >= DesignPixelsPerInch)) return DesignPixelsPerInch;
  return static_cast<int>(std::lround(std::min(reported, Largest)));
}

int FittingPixelsPerInch(int wanted, const std::function<TRect(int)>& sizeAt, const TRect& area) {
  for (int ppi = wanted; ppi > DesignPixelsPerInch; --ppi) {
    const TRect size = sizeAt(ppi);
    if (size.Width() <= area.Width() && size.Height() <= area.Height()) return ppi;
  }
  return DesignPixelsPerInch;
}

void KeepInside(int& x, int& y, int width, int height, const TRect& area) {
  x = std::max(area.Left, std::min(x, area.Right - width));
  y = std::max(area.Top, std::min(y, area.Bottom - height));
}

}  // namespace vcl
