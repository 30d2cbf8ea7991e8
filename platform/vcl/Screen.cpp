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

namespace {

int BoundedScale(int scale) { return std::clamp(scale, 1, MostOutputScale); }

}  // namespace

int SurfaceScale(const std::vector<int>& scales, int fallback) {
  if (scales.empty()) return BoundedScale(fallback);
  int largest = 1;
  for (const int scale : scales) largest = std::max(largest, BoundedScale(scale));
  return largest;
}

TSurfaceSize SurfaceSizeOf(int width, int height, int scale) {
  scale = BoundedScale(scale);
  // A surface has at least one pixel.
  TSurfaceSize size;
  size.Width = LogicalSize(std::max(width, 1), scale);
  size.Height = LogicalSize(std::max(height, 1), scale);
  size.BufferWidth = size.Width * scale;
  size.BufferHeight = size.Height * scale;
  return size;
}

}  // namespace vcl
