#include "vcl/Screen.h"

#include <algorithm>
#include <cmath>

namespace vcl {

int ScreenPixelsPerInchFrom(double reported) {
  constexpr double Largest = 480;
  if (!(reported >= DesignPixelsPerInch)) return DesignPixelsPerInch;
  return static_cast<int>(std::lround(std::min(reported, Largest)));
}

void KeepInside(int& x, int& y, int width, int height, const TRect& area) {
  x = std::max(area.Left, std::min(x, area.Right - width));
  y = std::max(area.Top, std::min(y, area.Bottom - height));
}

}  // namespace vcl
