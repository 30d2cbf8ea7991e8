// The drawing verbs of the canvas. Each verb clips to the bitmap before it
// touches a pixel, and works in 64-bit (128-bit where products need it)
// integers so that no coordinate, however absurd, can overflow.
#include "vcl/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vcl {

namespace {

// Products of two squared box sizes need up to 128 bits.
__extension__ typedef unsigned __int128 U128;

// A half-open column range [begin, end) that lies inside the bitmap.
struct Span {
  int begin = 0;
  int end = 0;
  bool Empty() const { return begin >= end; }
};

Span ClipSpan(std::int64_t begin, std::int64_t end, int limit) {
  return {static_cast<int>(std::clamp<std::int64_t>(begin, 0, limit)),
          static_cast<int>(std::clamp<std::int64_t>(end, 0, limit))};
}

void FillRowSpan(TBitmap& bitmap, int y, std::int64_t begin, std::int64_t end, TColor color) {
  Span span = ClipSpan(begin, end, bitmap.Width());
  if (!span.Empty()) std::fill_n(bitmap.Row(y) + span.begin, span.end - span.begin, color);
}

void FillBox(TBitmap& bitmap, std::int64_t left, std::int64_t top, std::int64_t right,
             std::int64_t bottom, TColor color) {
  Span rows = ClipSpan(top, bottom, bitmap.Height());
  for (int y = rows.begin; y < rows.end; ++y) FillRowSpan(bitmap, y, left, right, color);
}

// One quadrant of an ellipse outline, in doubled coordinates so that pixel
// centres of even and odd boxes alike sit on integers. The pixel at doubled
// offset (u, v) from the box centre has its centre inside the ellipse that
// touches the box's outer edges when u²/W² + v²/H² <= 1, where W and H are
// the box's width and height.
//
// The outline is the inner boundary of that digital disc, taken row by row
// from the top: a row holds the pixels past the end of the row above, up to
// its own end. Each row depends only on its own end and its neighbours', so
// a clipped ellipse shows exactly the pixels of the whole one. A few rules
// keep the curve one pixel wide and closed.
class EllipseQuadrant {
 public:
  EllipseQuadrant(std::int64_t width, std::int64_t height)
      : FWidth(width), FHeight(height), FLastU(width - 1), FTopV(height - 1),
        FFirstU(FLastU & 1), FFirstV(FTopV & 1) {}

  // Fills the row ends for every row |v| in [low, high] (clamped to the
  // quadrant), from the narrow top rows down to the wide middle.
  // Every row's v has the parity of FTopV.
  void PrepareRows(std::int64_t low, std::int64_t high) {
    FLowV = std::max(FFirstV, low - 2);
    const std::int64_t highV = std::min(FTopV, high + 2);
    FEnds.clear();
    if (highV < FLowV) return;
    FEnds.resize(static_cast<std::size_t>((highV - FLowV) / 2 + 1));
    std::int64_t end = FFirstU - 2;  // No pixel inside yet.
    for (std::int64_t v = highV; v >= FLowV; v -= 2) {
      // Rows widen towards the middle, so the previous row's end is a safe
      // starting point for this one.
      std::int64_t from = end >= FFirstU ? end : FFirstU;
      end = Inside(from, v) ? LastInside(from, v) : FFirstU - 2;
      FEnds[Index(v)] = std::max(end, MinimumEnd(v));
    }
  }

  // The outline pixels of row |v| in the right half: u in [first, last].
  // Requires PrepareRows to have covered v.
  void RowRun(std::int64_t v, std::int64_t& first, std::int64_t& last) const {
    last = End(v);
    first = v == FTopV ? FFirstU : std::min(End(v + 2) + 2, last);
    // A run of two or more pixels followed by a straight step down would
    // leave a corner pixel that the curve does not need.
    if (v > FFirstV && last - first >= 2 && End(v - 2) == last) last -= 2;
  }

 private:
  bool Inside(std::int64_t u, std::int64_t v) const {
    U128 h = static_cast<std::uint64_t>(FHeight), w = static_cast<std::uint64_t>(FWidth);
    U128 uu = static_cast<std::uint64_t>(u), vv = static_cast<std::uint64_t>(v);
    return h * h * uu * uu <= w * w * (h - vv) * (h + vv);
  }

  // The largest u of the right parity, at most FLastU, that is inside on row
  // v, searching upwards from `from`, which is inside.
  std::int64_t LastInside(std::int64_t from, std::int64_t v) const {
    std::int64_t good = from, stride = 2;
    while (good + stride <= FLastU && Inside(good + stride, v)) {
      good += stride;
      stride *= 2;
    }
    for (stride /= 2; stride >= 2; stride /= 2)
      if (good + stride <= FLastU && Inside(good + stride, v)) good += stride;
    return good;
  }

  // Flat and narrow ellipses would otherwise end in a spur or a doubled
  // line: the middle row must reach the side, the row next to it must reach
  // within one pixel of the side, and the row below the top must leave the
  // centre column(s).
  std::int64_t MinimumEnd(std::int64_t v) const {
    std::int64_t minimum = FFirstU;
    if (v <= FTopV - 2) minimum = std::max(minimum, FFirstU + 2);
    if (v == FFirstV + 2) minimum = std::max(minimum, FLastU - 2);
    if (v == FFirstV) minimum = FLastU;
    return minimum;
  }

  std::size_t Index(std::int64_t v) const { return static_cast<std::size_t>((v - FLowV) / 2); }
  std::int64_t End(std::int64_t v) const { return FEnds[Index(v)]; }

  std::int64_t FWidth, FHeight;
  std::int64_t FLastU, FTopV;
  std::int64_t FFirstU, FFirstV;
  std::int64_t FLowV = 0;
  std::vector<std::int64_t> FEnds;
};

// The span-based scanline fill: each stack entry is a run of filled pixels
// on the row `y - dy` whose neighbours on row `y` are still to be scanned.
struct FillSegment {
  int y, left, right, dy;
};

template <typename Qualifies>
void FillRegion(TBitmap& bitmap, int x, int y, TColor brush, Qualifies qualifies) {
  const int width = bitmap.Width(), height = bitmap.Height();
  // Painting can leave pixels qualifying (a border fill in any colour but
  // the border's), so each filled run is remembered by a bit at its left
  // end; a run that still qualifies keeps its extent.
  std::vector<std::uint64_t> filled((static_cast<std::size_t>(width) * height + 63) / 64);
  auto firstVisit = [&](int left, int row) {
    std::size_t bit = static_cast<std::size_t>(row) * width + left;
    std::uint64_t mask = std::uint64_t{1} << (bit % 64);
    bool was = filled[bit / 64] & mask;
    filled[bit / 64] |= mask;
    return !was;
  };

  std::vector<FillSegment> stack;
  stack.reserve(256);
  auto push = [&](int row, int left, int right, int dy) {
    if (row >= 0 && row < height) stack.push_back({row, left, right, dy});
  };

  {
    TColor* row = bitmap.Row(y);
    int left = x, right = x;
    while (left > 0 && qualifies(row[left - 1])) --left;
    while (right + 1 < width && qualifies(row[right + 1])) ++right;
    firstVisit(left, y);
    std::fill_n(row + left, right - left + 1, brush);
    push(y + 1, left, right, 1);
    push(y - 1, left, right, -1);
  }

  while (!stack.empty()) {
    FillSegment segment = stack.back();
    stack.pop_back();
    TColor* row = bitmap.Row(segment.y);
    int column = segment.left;
    while (column <= segment.right) {
      if (!qualifies(row[column])) {
        ++column;
        continue;
      }
      int left = column;
      while (left > 0 && qualifies(row[left - 1])) --left;
      int right = column;
      while (right + 1 < width && qualifies(row[right + 1])) ++right;
      if (firstVisit(left, segment.y)) {
        std::fill_n(row + left, right - left + 1, brush);
        push(segment.y + segment.dy, left, right, segment.dy);
        // Parts of this run beyond the parent run may leak back around it.
        if (left < segment.left) push(segment.y - segment.dy, left, segment.left - 1, -segment.dy);
        if (right > segment.right)
          push(segment.y - segment.dy, segment.right + 1, right, -segment.dy);
      }
      column = right + 2;
    }
  }
}

}  // namespace

TBitmap::TBitmap(int width, int height, TColor fill) {
  if (width <= 0 || height <= 0) return;
  FWidth = width;
  FHeight = height;
  FPixels.assign(static_cast<std::size_t>(width) * height, fill);
}

void TCanvas::FillRect(const TRect& rect) {
  if (Brush.Style == bsClear) return;
  FillBox(*FBitmap, rect.Left, rect.Top, rect.Right, rect.Bottom, Brush.Color);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  TBitmap& bitmap = *FBitmap;
  const std::int64_t width = std::int64_t{right} - left, height = std::int64_t{bottom} - top;
  if (width <= 0 || height <= 0) return;
  // Every pixel of a box one or two pixels thin lies on the outline.
  if (width <= 2 || height <= 2) {
    FillBox(bitmap, left, top, right, bottom, Pen.Color);
    return;
  }

  Span rows = ClipSpan(top, bottom, bitmap.Height());
  if (rows.Empty()) return;
  // The doubled vertical offset of a row from the box centre.
  auto rowV = [&](int y) { return 2 * (std::int64_t{y} - top) - (height - 1); };
  std::int64_t firstV = rowV(rows.begin), lastV = rowV(rows.end - 1);
  std::int64_t lowV = firstV <= 0 && lastV >= 0 ? 0 : std::min(std::abs(firstV), std::abs(lastV));
  std::int64_t highV = std::max(std::abs(firstV), std::abs(lastV));

  EllipseQuadrant quadrant(width, height);
  quadrant.PrepareRows(lowV, highV);
  const bool solid = Brush.Style == bsSolid;
  // A doubled horizontal offset u maps to column left + (width - 1 + u) / 2.
  const std::int64_t centre2 = 2 * std::int64_t{left} + width - 1;
  for (int y = rows.begin; y < rows.end; ++y) {
    std::int64_t first = 0, last = 0;
    quadrant.RowRun(std::abs(rowV(y)), first, last);
    if (solid) FillRowSpan(bitmap, y, (centre2 - first) / 2 + 1, (centre2 + first) / 2, Brush.Color);
    FillRowSpan(bitmap, y, (centre2 - last) / 2, (centre2 - first) / 2 + 1, Pen.Color);
    FillRowSpan(bitmap, y, (centre2 + first) / 2, (centre2 + last) / 2 + 1, Pen.Color);
  }
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  TBitmap& bitmap = *FBitmap;
  if (Brush.Style == bsClear || !bitmap.Contains(x, y)) return;
  const TColor brush = Brush.Color;
  if (style == fsBorder) {
    if (bitmap.At(x, y) == color) return;
    FillRegion(bitmap, x, y, brush, [color](TColor c) { return c != color; });
  } else {
    // Filling a surface with its own colour changes nothing.
    if (bitmap.At(x, y) != color || brush == color) return;
    FillRegion(bitmap, x, y, brush, [color](TColor c) { return c == color; });
  }
}

TColor TCanvas::Pixel(int x, int y) const {
  return FBitmap->Contains(x, y) ? FBitmap->At(x, y) : clNone;
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (FBitmap->Contains(x, y)) FBitmap->At(x, y) = color;
}

}  // namespace vcl
