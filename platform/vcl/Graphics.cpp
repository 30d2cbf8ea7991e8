// The drawing verbs of the canvas. Each verb clips to the bitmap before it
// touches a pixel, and works in 64-bit (128-bit where products need it)
// integers so that no coordinate, however absurd, can overflow.
#include "vcl/Graphics.h"

#include <algorithm>
#include <bit>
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

// The fill looks along rows in blocks of pixels: a loop of fixed length over
// a block, free of branches, which the compiler turns into vector code, says
// whether every pixel of the block qualifies (or none does), and a block
// that does is painted by a loop of vector stores. Pixel by pixel go only
// the block where the answer changes and the few at a row's end.
constexpr int ScanBlock = 32;

// Which pixels a fill takes: for a surface fill those of its colour, for a
// border fill those of any other colour.
template <bool surface>
struct TQualifies {
  static constexpr bool Surface = surface;
  TColor Color;
  bool operator()(TColor c) const { return (c == Color) == surface; }
};

// Whether `qualifies` is `want` for every pixel of the block. Plain integer
// operations on each pixel's difference d from the colour, OR-ed together,
// which every compiler here (wasm's too) turns into vector code: the block
// equals the colour throughout when every d is 0, and differs from it
// throughout when no d is 0; (d - 1) & ~d has its top bit set only for 0.
template <bool want, typename Qualifies>
bool WholeBlock(const TColor* pixels, Qualifies qualifies) {
  constexpr bool allEqual = Qualifies::Surface == want;
  TColor seen = 0;
  for (int k = 0; k < ScanBlock; ++k) {
    const TColor difference = pixels[k] ^ qualifies.Color;
    seen |= allEqual ? difference : (difference - 1) & ~difference;
  }
  return allEqual ? seen == 0 : (seen >> 31) == 0;
}

void PaintBlock(TColor* pixels, TColor brush) {
  for (int k = 0; k < ScanBlock; ++k) pixels[k] = brush;
}

// The first column from `from` on, before `end`, whose pixel qualifies;
// `end` if there is none.
template <typename Qualifies>
int SkipToQualifying(const TColor* pixels, int from, int end, Qualifies qualifies) {
  if (from < end && qualifies(pixels[from])) return from;
  while (end - from >= ScanBlock && WholeBlock<false>(pixels + from, qualifies)) from += ScanBlock;
  while (from < end && !qualifies(pixels[from])) ++from;
  return from;
}

// Paints the pixels from `from` on, before `end`, up to the first that does
// not qualify; returns that pixel's column, or `end`.
template <typename Qualifies>
int PaintRightwards(TColor* pixels, int from, int end, TColor brush, Qualifies qualifies) {
  for (; end - from >= ScanBlock && WholeBlock<true>(pixels + from, qualifies); from += ScanBlock)
    PaintBlock(pixels + from, brush);
  for (; from < end && qualifies(pixels[from]); ++from) pixels[from] = brush;
  return from;
}

// Paints the pixels left of `from`, not before `begin`, up to the first that
// does not qualify; returns the leftmost column painted, or `from`.
template <typename Qualifies>
int PaintLeftwards(TColor* pixels, int from, int begin, TColor brush, Qualifies qualifies) {
  if (from > begin && !qualifies(pixels[from - 1])) return from;
  for (; from - begin >= ScanBlock && WholeBlock<true>(pixels + from - ScanBlock, qualifies); from -= ScanBlock)
    PaintBlock(pixels + from - ScanBlock, brush);
  for (; from > begin && qualifies(pixels[from - 1]); --from) pixels[from - 1] = brush;
  return from;
}

// One bit per pixel of a bitmap: the pixels a fill has painted. A border
// fill leaves painted pixels qualifying (any brush but the border colour),
// so the pixels alone cannot tell the fill where it has been.
class TFillMask {
 public:
  TFillMask(int width, int height)
      : FWidth(width), FStride((static_cast<std::size_t>(width) + 63) / 64), FWords(FStride * height) {}

  bool Test(int x, int y) const { return (*Word(x, y) >> (x % 64)) & 1; }

  void SetRun(int y, int left, int right) {
    std::uint64_t* word = Word(left, y);
    const std::uint64_t* last = Word(right, y);
    // A run spans a few words: a plain loop, not a call to memset.
    std::uint64_t bits = ~std::uint64_t{0} << (left % 64);
    for (; word != last; ++word) {
      *word |= bits;
      bits = ~std::uint64_t{0};
    }
    *word |= bits & (~std::uint64_t{0} >> (63 - right % 64));
  }

  // The first column from x on whose bit is clear, or the width.
  int NextClear(int x, int y) const {
    const std::uint64_t* word = Word(x, y);
    const int ones = std::countr_one(*word >> (x % 64));
    if (ones < 64 - x % 64) return x + ones;
    for (x += 64 - x % 64; x < FWidth; x += 64)
      if (const int more = std::countr_one(*++word); more < 64) return std::min(x + more, FWidth);
    return FWidth;
  }

 private:
  std::uint64_t* Word(int x, int y) { return FWords.data() + y * FStride + x / 64; }
  const std::uint64_t* Word(int x, int y) const { return FWords.data() + y * FStride + x / 64; }

  int FWidth;
  std::size_t FStride;
  std::vector<std::uint64_t> FWords;
};

// A scanline fill with a small explicit stack of spans. Each entry is a run
// of painted pixels on the row `y - dy` whose neighbours on row `y`, from
// `left` to `right`, are still to be looked at. The pixels just past either
// end on row `y - dy` need no look: each is painted, does not qualify, or
// lies outside the bitmap.
struct FillSegment {
  int y, left, right, dy;
};

// Paints the 4-connected region of qualifying pixels around (x, y), which
// qualifies, with `brush`. Every run of the region is painted
// once, as a whole: a row is scanned only below and above a painted run, and
// back where a run reaches past the one it was found from; a run found again
// is passed over by its bits in the mask.
template <typename Qualifies>
void FillRegion(TBitmap& bitmap, int x, int y, TColor brush, Qualifies qualifies) {
  const int width = bitmap.Width(), height = bitmap.Height();
  TFillMask painted(width, height);
  std::vector<FillSegment> stack;
  auto push = [&](int row, int left, int right, int dy) {
    if (row >= 0 && row < height) stack.push_back({row, left, right, dy});
  };
  // Paints the run through `column` of `row`, whose pixels left of `column`
  // are looked at only when `leftwards` says so; returns its right end.
  auto paintRun = [&](TColor* pixels, int row, int column, bool leftwards, int& left) {
    left = leftwards ? PaintLeftwards(pixels, column, 0, brush, qualifies) : column;
    const int right = PaintRightwards(pixels, column, width, brush, qualifies) - 1;
    painted.SetRun(row, left, right);
    return right;
  };

  int left = 0;
  const int right = paintRun(bitmap.Row(y), y, x, true, left);
  push(y + 1, left, right, 1);
  push(y - 1, left, right, -1);
  while (!stack.empty()) {
    const FillSegment segment = stack.back();
    stack.pop_back();
    TColor* pixels = bitmap.Row(segment.y);
    int column = segment.left;
    for (;;) {
      column = SkipToQualifying(pixels, column, segment.right + 1, qualifies);
      if (column > segment.right) break;
      if (painted.Test(column, segment.y)) {
        // A whole run painted before; the pixel after it does not qualify.
        column = painted.NextClear(column, segment.y) + 1;
        continue;
      }
      // Left of the segment's first column the row is unknown; left of any
      // later run lies a pixel that does not qualify, or one of a run
      // painted before, which this pixel would belong to.
      int runLeft = 0;
      const int runRight = paintRun(pixels, segment.y, column, column == segment.left, runLeft);
      push(segment.y + segment.dy, runLeft, runRight, segment.dy);
      // Where the run reaches past the one it was found from, the row it
      // came from has not been looked at yet, except for the pixel just past
      // that one's end. Runs of a round region mostly reach one pixel past.
      if (runLeft < segment.left - 1) push(segment.y - segment.dy, runLeft, segment.left - 2, -segment.dy);
      if (runRight > segment.right + 1) push(segment.y - segment.dy, segment.right + 2, runRight, -segment.dy);
      // The pixel after the run does not qualify, or lies past the row's end.
      column = runRight + 2;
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
    FillRegion(bitmap, x, y, brush, TQualifies<false>{color});
  } else {
    // Filling a surface with its own colour changes nothing.
    if (bitmap.At(x, y) != color || brush == color) return;
    FillRegion(bitmap, x, y, brush, TQualifies<true>{color});
  }
}

TColor TCanvas::Pixel(int x, int y) const {
  return FBitmap->Contains(x, y) ? FBitmap->At(x, y) : clNone;
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (FBitmap->Contains(x, y)) FBitmap->At(x, y) = color;
}

}  // namespace vcl
