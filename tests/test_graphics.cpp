// Bitmap, rectangle fill, ellipse outline, flood fill and pixel access.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

#include "PngWriter.h"
#include "vcl/Graphics.h"

namespace {

using namespace vcl;

// Pictures spell a bitmap row by row: '.' white, '#' black, 'r' red, 'g' lime,
// 'y' yellow.
TColor ColorOf(char c) {
  switch (c) {
    case '#': return clBlack;
    case 'r': return clRed;
    case 'g': return clLime;
    case 'y': return clYellow;
    default: return clWhite;
  }
}

char CharOf(TColor color) {
  switch (color) {
    case clWhite: return '.';
    case clBlack: return '#';
    case clRed: return 'r';
    case clLime: return 'g';
    case clYellow: return 'y';
    default: return '?';
  }
}

TBitmap FromPicture(const std::vector<std::string>& rows) {
  TBitmap bitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) bitmap.At(x, y) = ColorOf(rows[y][x]);
  return bitmap;
}

// One line per row, so a failed comparison shows the two pictures.
std::string ToPicture(const TBitmap& bitmap) {
  std::string text;
  for (int y = 0; y < bitmap.Height(); ++y) {
    text += '\n';
    for (int x = 0; x < bitmap.Width(); ++x) text += CharOf(bitmap.At(x, y));
  }
  return text;
}

std::string ToPicture(const std::vector<std::string>& rows) { return ToPicture(FromPicture(rows)); }

// A plain breadth-first flood fill over 4-neighbours, to compare against.
TBitmap ReferenceFill(TBitmap bitmap, int x, int y, TColor color, TFillStyle style, TColor brush) {
  const int w = bitmap.Width(), h = bitmap.Height();
  auto qualifies = [&](TColor c) { return style == fsBorder ? c != color : c == color; };
  if (!bitmap.Contains(x, y) || !qualifies(bitmap.At(x, y))) return bitmap;
  std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
  std::deque<std::pair<int, int>> queue{{x, y}};
  seen[static_cast<std::size_t>(y) * w + x] = 1;
  std::vector<std::pair<int, int>> region;
  while (!queue.empty()) {
    auto [px, py] = queue.front();
    queue.pop_front();
    region.push_back({px, py});
    const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
    for (const auto& n : next) {
      if (!bitmap.Contains(n[0], n[1])) continue;
      char& s = seen[static_cast<std::size_t>(n[1]) * w + n[0]];
      if (s || !qualifies(bitmap.At(n[0], n[1]))) continue;
      s = 1;
      queue.push_back({n[0], n[1]});
    }
  }
  for (auto [px, py] : region) bitmap.At(px, py) = brush;
  return bitmap;
}

// ---------------------------------------------------------------------------
// Bitmap and pixel access

TEST(BitmapTest, StartsFilledWithTheGivenColour) {
  TBitmap bitmap(7, 3, clBtnFace);
  ASSERT_EQ(bitmap.Width(), 7);
  ASSERT_EQ(bitmap.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(bitmap.At(x, y), clBtnFace) << x << "," << y;
  EXPECT_EQ(bitmap.Row(2), bitmap.Data() + 14);
}

TEST(BitmapTest, NonPositiveSizesGiveAnEmptyBitmap) {
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {4, INT_MIN}}) {
    TBitmap bitmap(w, h);
    EXPECT_EQ(bitmap.Width(), 0) << w << "x" << h;
    EXPECT_EQ(bitmap.Height(), 0) << w << "x" << h;
    EXPECT_FALSE(bitmap.Contains(0, 0));
  }
}

TEST(PixelTest, ReadsAndWritesOnlyInsideTheBitmap) {
  TBitmap bitmap(4, 3);
  TCanvas canvas(bitmap);
  canvas.SetPixel(3, 2, clRed);
  canvas.SetPixel(0, 0, clLime);
  EXPECT_EQ(canvas.Pixel(3, 2), clRed);
  EXPECT_EQ(canvas.Pixel(0, 0), clLime);
  EXPECT_EQ(canvas.Pixel(1, 1), clWhite);

  const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {INT_MIN, 0},
                                         {0, INT_MAX}, {INT_MAX, INT_MIN}};
  const TBitmap before = bitmap;
  for (auto [x, y] : outside) {
    EXPECT_EQ(canvas.Pixel(x, y), clNone) << x << "," << y;
    canvas.SetPixel(x, y, clBlack);
  }
  EXPECT_TRUE(testsupport::SamePicture(bitmap, before)) << ToPicture(bitmap);
}

// ---------------------------------------------------------------------------
// FillRect on an 8×6 bitmap: every pixel is checked.

struct FillRectCase {
  const char* name;
  TRect rect;
  std::vector<std::string> expected;
};

void PrintTo(const FillRectCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> Blank8x6(6, "........");

const FillRectCase FillRectCases[] = {
    {"Inside", {2, 1, 5, 4}, {"........", "..rrr...", "..rrr...", "..rrr...", "........", "........"}},
    {"OnePixel", {7, 5, 8, 6}, {"........", "........", "........", "........", "........", ".......r"}},
    {"Whole", {0, 0, 8, 6}, std::vector<std::string>(6, "rrrrrrrr")},
    {"TopLeftOutside", {-3, -2, 2, 1}, {"rr......", "........", "........", "........", "........", "........"}},
    {"BottomRightOutside", {6, 4, 20, 9}, {"........", "........", "........", "........", "......rr", "......rr"}},
    {"HugeRow", {INT_MIN, 2, INT_MAX, 3}, {"........", "........", "rrrrrrrr", "........", "........", "........"}},
    {"HugeColumn", {3, INT_MIN, 4, INT_MAX}, std::vector<std::string>(6, "...r....")},
    {"HugeBoth", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, std::vector<std::string>(6, "rrrrrrrr")},
    {"RightOfBitmap", {8, 0, 12, 6}, Blank8x6},
    {"AboveBitmap", {0, INT_MIN, 8, 0}, Blank8x6},
    {"FarAway", {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX}, Blank8x6},
    {"EmptyWidth", {3, 1, 3, 5}, Blank8x6},
    {"Reversed", {5, 4, 2, 1}, Blank8x6},
};

class FillRectTest : public testing::TestWithParam<FillRectCase> {};

TEST_P(FillRectTest, FillsTheHalfOpenRectangleClipped) {
  const FillRectCase& c = GetParam();
  TBitmap bitmap(8, 6);
  TCanvas canvas(bitmap);
  canvas.Brush.Color = clRed;
  canvas.FillRect(c.rect);
  EXPECT_EQ(ToPicture(bitmap), ToPicture(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Rects, FillRectTest, testing::ValuesIn(FillRectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FillRectClearBrushTest, DrawsNothing) {
  TBitmap bitmap(8, 6);
  TCanvas canvas(bitmap);
  canvas.Brush.Color = clRed;
  canvas.Brush.Style = bsClear;
  canvas.FillRect({0, 0, 8, 6});
  EXPECT_EQ(ToPicture(bitmap), ToPicture(Blank8x6));
}

// ---------------------------------------------------------------------------
// Ellipse outlines

struct Box {
  int left, top, right, bottom;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "box (" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

Box CircleBox(int x, int y, int r) { return {x - r, y - r, x + r, y + r}; }

// Draws the outline with a clear brush on a white bitmap that leaves a margin
// of two pixels around the box.
TBitmap DrawOutline(const Box& box) {
  TBitmap bitmap(box.right + 2, box.bottom + 2);
  TCanvas canvas(bitmap);
  canvas.Brush.Style = bsClear;
  canvas.Ellipse(box.left, box.top, box.right, box.bottom);
  return bitmap;
}

// Pixels that a 4-connected fill entering from the bitmap's edges reaches
// without crossing a black pixel.
std::vector<char> ReachableFromEdges(const TBitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  std::vector<char> reached(static_cast<std::size_t>(w) * h, 0);
  std::vector<std::pair<int, int>> stack;
  auto visit = [&](int x, int y) {
    if (!bitmap.Contains(x, y) || bitmap.At(x, y) == clBlack) return;
    char& r = reached[static_cast<std::size_t>(y) * w + x];
    if (!r) r = 1, stack.push_back({x, y});
  };
  for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
  for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
  }
  return reached;
}

// The distance from the point (u, v) to the ellipse x²/a² + y²/b² = 1
// (a, b > 0), worked out from the geometry alone: the nearest point of the
// ellipse is the one whose normal passes through (u, v).
double DistanceToEllipse(double a, double b, double u, double v) {
  u = std::abs(u), v = std::abs(v);
  if (a < b) std::swap(a, b), std::swap(u, v);
  // Now the major axis lies along x and the point in the first quadrant.
  if (v == 0) {
    // On the major axis the nearest point is its end, unless the point lies
    // so near the centre that points off the axis are nearer.
    if (u * a < a * a - b * b) {
      const double x = a * a * u / (a * a - b * b), y = b * std::sqrt(1 - (x / a) * (x / a));
      return std::hypot(x - u, y);
    }
    return std::abs(u - a);
  }
  if (u == 0) return std::abs(v - b);
  // The nearest point is (a² u / (t + a²), b² v / (t + b²)) for the root t
  // of F(t) = (a u / (t + a²))² + (b v / (t + b²))² - 1 above -b², where F
  // falls steadily: F(lo) >= 0 >= F(hi).
  auto F = [&](double t) {
    const double p = a * u / (t + a * a), q = b * v / (t + b * b);
    return p * p + q * q - 1;
  };
  double lo = -b * b + b * v, hi = -b * b + std::hypot(a * u, b * v);
  for (int step = 0; step < 200 && lo < hi; ++step) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (F(mid) > 0 ? lo : hi) = mid;
  }
  const double t = lo + (hi - lo) / 2;
  return std::hypot(a * a * u / (t + a * a) - u, b * b * v / (t + b * b) - v);
}

// Describes the first way in which the black pixels fail to be a good
// outline of the ellipse in `box` (which lies inside the bitmap with a
// margin), or returns "" when they are one.
std::string OutlineDefect(const TBitmap& bitmap, const Box& box) {
  const int w = bitmap.Width(), h = bitmap.Height();
  // The ideal curve runs through the centres of the box's outermost pixels:
  // semi-axes a and b about the box centre. Where the ellipse's ends are at
  // least half a pixel round (the radius of curvature there, min²/max), each
  // pixel of the outline lies within a pixel of it. At sharper ends a
  // one-pixel curve has to step out to the column or row beside the end, up
  // to a pixel and a half away.
  const double a = (box.Width() - 1) / 2.0, b = (box.Height() - 1) / 2.0;
  const double centreX = (box.left + box.right - 1) / 2.0, centreY = (box.top + box.bottom - 1) / 2.0;
  const double allowed = std::min(a, b) * std::min(a, b) / std::max(a, b) >= 0.5 ? 1.0 : 1.5;
  auto on = [&](int x, int y) { return bitmap.Contains(x, y) && bitmap.At(x, y) == clBlack; };
  auto at = [](int x, int y) { return " at (" + std::to_string(x) + ", " + std::to_string(y) + ")"; };
  bool touchesLeft = false, touchesRight = false, touchesTop = false, touchesBottom = false;
  std::vector<std::pair<int, int>> outline;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (bitmap.At(x, y) == clWhite) continue;
      if (bitmap.At(x, y) != clBlack) return "foreign colour" + at(x, y);
      if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
        return "pixel outside the box" + at(x, y);
      const double distance = DistanceToEllipse(a, b, x - centreX, y - centreY);
      if (!(distance < allowed)) return std::to_string(distance) + " pixels from the ideal ellipse" + at(x, y);
      touchesLeft |= x == box.left, touchesRight |= x == box.right - 1;
      touchesTop |= y == box.top, touchesBottom |= y == box.bottom - 1;
      // Mirroring in the box centre maps x to left + right - 1 - x.
      if (!on(box.left + box.right - 1 - x, y)) return "no left-right mirror image" + at(x, y);
      if (!on(x, box.top + box.bottom - 1 - y)) return "no top-bottom mirror image" + at(x, y);
      outline.push_back({x, y});
    }
  }
  if (!touchesLeft || !touchesRight || !touchesTop || !touchesBottom) return "misses a side of the box";

  // A closed one-pixel curve: every pixel has exactly two 8-neighbours on
  // it, and the pixels form one 8-connected piece.
  for (auto [x, y] : outline) {
    int neighbours = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && on(x + dx, y + dy);
    if (neighbours != 2) return std::to_string(neighbours) + " neighbours" + at(x, y);
  }
  std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
  std::vector<std::pair<int, int>> stack{outline.front()};
  seen[static_cast<std::size_t>(outline.front().second) * w + outline.front().first] = 1;
  std::size_t count = 0;
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    ++count;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!on(x + dx, y + dy)) continue;
        char& s = seen[static_cast<std::size_t>(y + dy) * w + x + dx];
        if (!s) s = 1, stack.push_back({x + dx, y + dy});
      }
  }
  if (count != outline.size()) return "outline falls apart into pieces";

  // The curve must hold a 4-connected fill away from the box centre.
  std::vector<char> reached = ReachableFromEdges(bitmap);
  int cx = box.left + (box.Width() - 1) / 2, cy = box.top + (box.Height() - 1) / 2;
  if (on(cx, cy)) return "centre lies on the outline" + at(cx, cy);
  if (reached[static_cast<std::size_t>(cy) * w + cx]) return "a fill from outside reaches the centre";
  return "";
}

struct EllipseCase {
  const char* name;
  Box box;
};

void PrintTo(const EllipseCase& c, std::ostream* os) { *os << c.name << " " << c.box; }

const EllipseCase EllipseCases[] = {
    {"Circle2", CircleBox(20, 20, 2)},     {"Circle3", CircleBox(20, 20, 3)},
    {"Circle4", CircleBox(20, 20, 4)},     {"Circle5", CircleBox(20, 20, 5)},
    {"Circle6", CircleBox(20, 20, 6)},     {"Circle7", CircleBox(20, 20, 7)},
    {"Circle8", CircleBox(20, 20, 8)},     {"Circle9", CircleBox(20, 20, 9)},
    {"Circle10", CircleBox(20, 20, 10)},   {"Circle11", CircleBox(20, 20, 11)},
    {"Circle12", CircleBox(20, 20, 12)},   {"OddCircle3", {5, 5, 8, 8}},
    {"OddCircle5", {5, 5, 10, 10}},        {"OddCircle9", {5, 5, 14, 14}},
    {"OddCircle25", {5, 5, 30, 30}},       {"ViewerCircle100", CircleBox(225, 200, 100)},
    {"ViewerCircle150", CircleBox(375, 200, 150)},
    {"Flat", {4, 10, 64, 30}},             {"Tall", {10, 4, 19, 35}},
    {"FlatOdd", {3, 3, 104, 40}},          {"ThreeHigh", {2, 2, 40, 5}},
    {"FourWide", {2, 2, 6, 50}},           {"NineByEighty", {70, 30, 79, 110}},
    {"HundredByThree", {90, 30, 190, 33}}, {"HundredByEighty", {200, 30, 300, 110}},
    {"ImageWide", {2, 150, 602, 250}},     {"ImageWideFlat", {2, 5, 602, 32}},
};

class EllipseTest : public testing::TestWithParam<EllipseCase> {};

TEST_P(EllipseTest, DrawsAClosedOnePixelSymmetricOutline) {
  const Box& box = GetParam().box;
  TBitmap bitmap = DrawOutline(box);
  EXPECT_EQ(OutlineDefect(bitmap, box), "") << box;
}

TEST_P(EllipseTest, SolidBrushFillsExactlyTheEnclosedPixels) {
  const Box& box = GetParam().box;
  const TBitmap outline = DrawOutline(box);
  const std::vector<char> outside = ReachableFromEdges(outline);
  TBitmap bitmap(outline.Width(), outline.Height());
  TCanvas canvas(bitmap);
  canvas.Brush.Color = clRed;
  canvas.Ellipse(box.left, box.top, box.right, box.bottom);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      TColor expected = outline.At(x, y) == clBlack ? clBlack
                        : outside[static_cast<std::size_t>(y) * bitmap.Width() + x] ? clWhite
                                                                                       : clRed;
      ASSERT_EQ(bitmap.At(x, y), expected) << box << " at (" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, EllipseTest, testing::ValuesIn(EllipseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EllipseSweepTest, EverySmallBoxGivesAGoodOutline) {
  for (int width = 3; width <= 40; ++width) {
    for (int height = 3; height <= 40; ++height) {
      Box box{2, 3, 2 + width, 3 + height};
      EXPECT_EQ(OutlineDefect(DrawOutline(box), box), "") << box;
    }
  }
}

// For the box (X - R, Y - R, X + R, Y + R) the ideal curve is the circle of
// radius R - 0.5 around the pixel centre (X - 0.5, Y - 0.5).
TEST(EllipseCircleTest, OutlineStaysWithinAPixelOfTheIdealCircle) {
  struct {
    int x, y, r;
  } const circles[] = {{20, 20, 2}, {20, 20, 3}, {20, 20, 5}, {20, 20, 8}, {20, 20, 12},
                       {60, 60, 37}, {225, 200, 100}, {375, 200, 150}};
  for (const auto& c : circles) {
    const Box box = CircleBox(c.x, c.y, c.r);
    const TBitmap bitmap = DrawOutline(box);
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) {
        if (bitmap.At(x, y) != clBlack) continue;
        double d = std::hypot(x - (c.x - 0.5), y - (c.y - 0.5));
        EXPECT_LT(std::abs(d - (c.r - 0.5)), 1.0) << box << " at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(EllipseThinBoxTest, FillsEveryPixelOfTheBox) {
  // In a box one or two pixels thin every pixel touches a side.
  const Box boxes[] = {{3, 3, 4, 4}, {3, 3, 5, 5}, {3, 3, 4, 9}, {3, 3, 5, 12}, {3, 3, 12, 5}};
  for (const Box& box : boxes) {
    TBitmap bitmap = DrawOutline(box);
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) {
        bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        EXPECT_EQ(bitmap.At(x, y), inBox ? clBlack : clWhite) << box << " at (" << x << ", " << y << ")";
      }
  }
}

TEST(EllipseThinBoxTest, EmptyBoxesDrawNothing) {
  const Box boxes[] = {{3, 3, 3, 9}, {3, 3, 9, 3}, {9, 3, 3, 9}, {3, 9, 9, 3}};
  for (const Box& box : boxes) {
    TBitmap bitmap(12, 12);
    TCanvas canvas(bitmap);
    canvas.Ellipse(box.left, box.top, box.right, box.bottom);
    EXPECT_TRUE(testsupport::SamePicture(bitmap, TBitmap(12, 12))) << box << ToPicture(bitmap);
  }
}

// Boxes that stick out of a 40×30 bitmap must show exactly the pixels of the
// same ellipse drawn whole into a bitmap large enough to hold it.
class EllipseClipTest : public testing::TestWithParam<EllipseCase> {};

TEST_P(EllipseClipTest, ShowsTheSamePixelsAsTheWholeEllipse) {
  const Box& box = GetParam().box;
  const int shift = 200;
  for (TBrushStyle style : {bsClear, bsSolid}) {
    TBitmap clipped(40, 30), whole(600, 600);
    TCanvas clippedCanvas(clipped), wholeCanvas(whole);
    for (TCanvas* canvas : {&clippedCanvas, &wholeCanvas}) {
      canvas->Brush.Style = style;
      canvas->Brush.Color = clRed;
    }
    clippedCanvas.Ellipse(box.left, box.top, box.right, box.bottom);
    wholeCanvas.Ellipse(box.left + shift, box.top + shift, box.right + shift, box.bottom + shift);
    TBitmap window(40, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) window.At(x, y) = whole.At(x + shift, y + shift);
    EXPECT_EQ(ToPicture(clipped), ToPicture(window)) << box << (style == bsSolid ? " solid" : " clear");
  }
}

const EllipseCase ClippedCases[] = {
    {"TopLeft", {-10, -8, 20, 16}},     {"BottomRight", {25, 20, 55, 45}},
    {"WiderThanBitmap", {-30, 5, 70, 25}}, {"TallerThanBitmap", {10, -50, 31, 80}},
    {"AroundBitmap", {-5, -5, 45, 35}}, {"OnlyRightEdgeVisible", {-100, -20, 1, 50}},
};

INSTANTIATE_TEST_SUITE_P(Boxes, EllipseClipTest, testing::ValuesIn(ClippedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Boxes billions of pixels wide: the pictures follow from the geometry, as
// the outline near a huge ellipse's extreme point is straight for thousands
// of pixels.
struct HugeEllipseCase {
  const char* name;
  Box box;
  TBrushStyle style;
  std::vector<std::string> expected;
};

void PrintTo(const HugeEllipseCase& c, std::ostream* os) { *os << c.name << " " << c.box; }

const HugeEllipseCase HugeEllipseCases[] = {
    {"BitmapInsideClear", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, bsClear, Blank8x6},
    {"BitmapInsideSolid", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, bsSolid,
     std::vector<std::string>(6, "rrrrrrrr")},
    {"LeftTipAtColumnZero", {0, -(1 << 30), INT_MAX, 1 << 30}, bsClear,
     std::vector<std::string>(6, "#.......")},
    {"TopAtRowZero", {INT_MIN, 0, INT_MAX, INT_MAX}, bsClear,
     {"########", "........", "........", "........", "........", "........"}},
    {"TopAtRowZeroSolid", {INT_MIN, 0, INT_MAX, INT_MAX}, bsSolid,
     {"########", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr"}},
    // Half a row from the centre this flat ellipse already lies a thousand
    // pixels from its tip at column 7. A one-pixel curve cannot run along the
    // two middle rows side by side, so they hold the tip alone and the rows
    // next to them run up to it.
    {"RightTipOfAFlatEllipse", {INT_MIN, -1000, 8, 1006}, bsClear,
     {"........", "#######.", ".......#", ".......#", "#######.", "........"}},
    {"FarBottomRight", {INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX}, bsSolid, Blank8x6},
    {"FarTopLeft", {INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5}, bsSolid, Blank8x6},
};

class EllipseHugeTest : public testing::TestWithParam<HugeEllipseCase> {};

TEST_P(EllipseHugeTest, ClipsWithoutOverflow) {
  const HugeEllipseCase& c = GetParam();
  TBitmap bitmap(8, 6);
  TCanvas canvas(bitmap);
  canvas.Brush.Style = c.style;
  canvas.Brush.Color = clRed;
  canvas.Ellipse(c.box.left, c.box.top, c.box.right, c.box.bottom);
  EXPECT_EQ(ToPicture(bitmap), ToPicture(c.expected)) << c.box;
}

INSTANTIATE_TEST_SUITE_P(Boxes, EllipseHugeTest, testing::ValuesIn(HugeEllipseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EllipsePenTest, DrawsThePixelsOfTheOutlineWithThePenColour) {
  const Box box{2, 3, 19, 14};
  const TBitmap black = DrawOutline(box);
  TBitmap bitmap(black.Width(), black.Height());
  TCanvas canvas(bitmap);
  canvas.Pen.Color = clLime;
  canvas.Brush.Style = bsClear;
  canvas.Ellipse(box.left, box.top, box.right, box.bottom);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      EXPECT_EQ(bitmap.At(x, y), black.At(x, y) == clBlack ? clLime : clWhite) << x << "," << y;
}

// ---------------------------------------------------------------------------
// FloodFill on small hand-made pictures; the expected pictures are drawn by
// hand.

struct FloodCase {
  const char* name;
  std::vector<std::string> picture;
  int x, y;
  TColor color;
  TFillStyle style;
  TColor brush;
  std::vector<std::string> expected;
};

void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> Rectangle = {
    "..........",
    ".######...",
    ".#....#...",
    ".#....#...",
    ".######...",
    "..........",
};

const FloodCase FloodCases[] = {
    {"InsideRectangle", Rectangle, 3, 2, clBlack, fsBorder, clRed,
     {"..........", ".######...", ".#rrrr#...", ".#rrrr#...", ".######...", ".........."}},
    {"OutsideFromCorner", Rectangle, 9, 5, clBlack, fsBorder, clRed,
     {"rrrrrrrrrr", "r######rrr", "r#....#rrr", "r#....#rrr", "r######rrr", "rrrrrrrrrr"}},
    {"StartOnBorder", Rectangle, 1, 1, clBlack, fsBorder, clRed, Rectangle},
    {"BorderColourAsBrush", Rectangle, 2, 3, clBlack, fsBorder, clBlack,
     {"..........", ".######...", ".######...", ".######...", ".######...", ".........."}},
    {"SameColourAsRegion", Rectangle, 3, 2, clBlack, fsBorder, clWhite, Rectangle},
    {"DiagonalGapHolds",
     {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#.."}, 0, 5, clBlack,
     fsBorder, clRed,
     {"#.......", "r#......", "rr#.....", "rrr#....", "rrrr#...", "rrrrr#.."}},
    {"Spiral",
     {"##########", "#........#", "#.######.#", "#.#....#.#", "#.#.##.#.#", "#.#..#.#.#",
      "#.####.#.#", "#......#.#", "########.#", ".........#"},
     4, 5, clBlack, fsBorder, clRed,
     {"##########", "#rrrrrrrr#", "#r######r#", "#r#rrrr#r#", "#r#r##r#r#", "#r#rr#r#r#",
      "#r####r#r#", "#rrrrrr#r#", "########r#", "rrrrrrrrr#"}},
    {"DownThenBackUp",
     {"..........", ".########.", ".#......#.", ".#.####.#.", ".#.#..#.#.", "...#..#..."}, 2, 2,
     clBlack, fsBorder, clRed,
     {"rrrrrrrrrr", "r########r", "r#rrrrrr#r", "r#r####r#r", "r#r#..#r#r", "rrr#..#rrr"}},
    {"ThroughPixelsOfTheBrushColour",
     {"#########", "#...r...#", "#...r...#", "#...r...#", "#########"}, 1, 1, clBlack,
     fsBorder, clRed,
     {"#########", "#rrrrrrr#", "#rrrrrrr#", "#rrrrrrr#", "#########"}},
    {"SurfaceOfOneColour",
     {"rrr.gr", "r.r.gg", "rrrrr.", "..#.r."}, 0, 0, clRed, fsSurface, clLime,
     {"ggg.gr", "g.g.gg", "ggggg.", "..#.g."}},
    {"SurfaceStartNotMatching", {"rrr.", "r.r.", "rrrr"}, 1, 1, clRed, fsSurface, clLime,
     {"rrr.", "r.r.", "rrrr"}},
    {"SurfaceWithItsOwnColour", {"rrr.", "r.r.", "rrrr"}, 0, 0, clRed, fsSurface, clRed,
     {"rrr.", "r.r.", "rrrr"}},
    {"WholeBitmap", {"....", "....", "...."}, 2, 1, clBlack, fsBorder, clYellow,
     {"yyyy", "yyyy", "yyyy"}},
};

class FloodFillTest : public testing::TestWithParam<FloodCase> {};

TEST_P(FloodFillTest, FillsTheFourConnectedRegion) {
  const FloodCase& c = GetParam();
  TBitmap bitmap = FromPicture(c.picture);
  TCanvas canvas(bitmap);
  canvas.Brush.Color = c.brush;
  canvas.FloodFill(c.x, c.y, c.color, c.style);
  EXPECT_EQ(ToPicture(bitmap), ToPicture(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Pictures, FloodFillTest, testing::ValuesIn(FloodCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FloodFillNothingTest, OutsideStartOrClearBrushChangesNothing) {
  struct {
    int x, y;
    TBrushStyle style;
  } const cases[] = {{-1, 2, bsSolid},      {10, 2, bsSolid},       {3, 6, bsSolid},
                     {3, -1, bsSolid},      {INT_MIN, 0, bsSolid},  {0, INT_MAX, bsSolid},
                     {INT_MAX, INT_MIN, bsSolid}, {3, 2, bsClear}};
  for (const auto& c : cases) {
    TBitmap bitmap = FromPicture(Rectangle);
    TCanvas canvas(bitmap);
    canvas.Brush.Color = clRed;
    canvas.Brush.Style = c.style;
    canvas.FloodFill(c.x, c.y, clBlack, fsBorder);
    canvas.FloodFill(c.x, c.y, clWhite, fsSurface);
    EXPECT_EQ(ToPicture(bitmap), ToPicture(Rectangle)) << c.x << "," << c.y;
  }
}

// ---------------------------------------------------------------------------
// FloodFill on big bitmaps, against the reference fill.

// A serpentine corridor one pixel wide through the whole 600×400 bitmap: a
// recursive fill would need a call per pixel.
TBitmap Serpentine() {
  TBitmap bitmap(600, 400);
  for (int x = 1; x < 600; x += 2) {
    int gap = (x / 2) % 2 == 0 ? 399 : 0;
    for (int y = 0; y < 400; ++y)
      if (y != gap) bitmap.At(x, y) = clBlack;
  }
  return bitmap;
}

TEST(FloodFillBigTest, FillsASerpentineWithoutRecursion) {
  const TBitmap maze = Serpentine();
  for (TFillStyle style : {fsBorder, fsSurface}) {
    TBitmap bitmap = maze;
    TCanvas canvas(bitmap);
    canvas.Brush.Color = clRed;
    const TColor color = style == fsBorder ? clBlack : clWhite;
    canvas.FloodFill(0, 0, color, style);
    const TBitmap expected = ReferenceFill(maze, 0, 0, color, style, clRed);
    EXPECT_TRUE(testsupport::SamePicture(bitmap, expected)) << (style == fsBorder ? "border" : "surface");
    // The corridor reaches the far corner of the bitmap.
    EXPECT_EQ(bitmap.At(598, 0), clRed);
  }
}

TEST(FloodFillBigTest, MatchesTheReferenceOnRandomPictures) {
  std::mt19937 random(12345);
  const TColor palette[] = {clBlack, clWhite, clWhite, clWhite, clRed, clLime};
  std::uniform_int_distribution<int> pick(0, 5), column(0, 119), row(0, 79);
  for (int picture = 0; picture < 20; ++picture) {
    TBitmap original(120, 80);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) original.At(x, y) = palette[pick(random)];
    for (int start = 0; start < 4; ++start) {
      const int x = column(random), y = row(random);
      // The brush is a colour the region may already hold.
      for (auto [color, style] : {std::pair{clBlack, fsBorder}, {clWhite, fsSurface}}) {
        TBitmap bitmap = original;
        TCanvas canvas(bitmap);
        canvas.Brush.Color = clRed;
        canvas.FloodFill(x, y, color, style);
        EXPECT_TRUE(testsupport::SamePicture(bitmap, ReferenceFill(original, x, y, color, style, clRed)))
            << "picture " << picture << " start (" << x << ", " << y << ")"
            << (style == fsBorder ? " border" : " surface");
      }
    }
  }
}

// ---------------------------------------------------------------------------
// FloodFill on pictures where scanline fills go wrong, drawn by rule at many
// sizes (the fill looks at rows in blocks of 32 pixels, so widths around 32
// and 64 too), from many start points, against the reference fill.

// A square spiral wall whose one-pixel corridor winds from (0, 1) to the
// middle: a fill has to turn back on itself at every bend.
void DrawSpiral(TBitmap& b) {
  int x = 0, y = 0;
  auto wall = [&] { b.At(x, y) = clBlack; };
  wall();
  int right = b.Width() - 1, bottom = b.Height() - 1, left = 0, top = 2;
  for (;;) {
    if (right <= x) break;
    while (x < right) ++x, wall();
    if (bottom <= y) break;
    while (y < bottom) ++y, wall();
    if (left >= x) break;
    while (x > left) --x, wall();
    if (top >= y) break;
    while (y > top) --y, wall();
    right -= 2, bottom -= 2, left += 2, top += 2;
  }
}

// Black and white pixels alternating: every white pixel is a region of its
// own, touching the others only at corners.
void DrawCheckerboard(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if ((x + y) % 2) b.At(x, y) = clBlack;
}

// The same with 2 × 2 squares, so regions are runs of two.
void DrawCoarseCheckerboard(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if ((x / 2 + y / 2) % 2) b.At(x, y) = clBlack;
}

// Teeth hanging from the top, every other column, of lengths that vary: the
// region is joined only below them, and a fill must climb every gap.
void DrawComb(TBitmap& b) {
  for (int x = 1; x < b.Width(); x += 2)
    for (int y = 0; y < b.Height() - 1 - (x / 2) % 3; ++y) b.At(x, y) = clBlack;
}

// Teeth from the left edge on every other row, the longest in the middle.
void DrawSideComb(TBitmap& b) {
  const int h = b.Height();
  for (int y = 1; y < h; y += 2) {
    const int length = b.Width() - 1 - std::abs(h / 2 - y) % 4;
    for (int x = 0; x < length; ++x) b.At(x, y) = clBlack;
  }
}

// Square rings inside each other, each with a gap on alternate sides, so a
// fill from outside meets itself around every ring.
void DrawRings(TBitmap& b) {
  const int w = b.Width(), h = b.Height();
  for (int k = 1; 2 * k < w - 2 * k && 2 * k < h - 2 * k; k += 2) {
    const int left = 2 * k - 1, top = 2 * k - 1, right = w - 2 * k, bottom = h - 2 * k;
    for (int x = left; x <= right; ++x) b.At(x, top) = b.At(x, bottom) = clBlack;
    for (int y = top; y <= bottom; ++y) b.At(left, y) = b.At(right, y) = clBlack;
    const int gapY = (top + bottom) / 2;
    b.At(k % 4 == 1 ? left : right, gapY) = clWhite;
  }
}

// A region touching all four edges around a cross and a diagonal, with
// pixels of the brush colours strewn over it.
void DrawOpen(TBitmap& b) {
  const int w = b.Width(), h = b.Height();
  for (int x = w / 4; x < w - w / 4; ++x) b.At(x, h / 2) = clBlack;
  for (int y = h / 4; y < h - h / 4; ++y) b.At(w / 2, y) = clBlack;
  for (int k = 0; k < std::min(w, h) / 3; ++k) b.At(w - 1 - k, k) = clBlack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (b.At(x, y) == clWhite && (x * 7 + y * 13) % 11 == 0) b.At(x, y) = (x + y) % 2 ? clRed : clLime;
}

// Rectangle outlines of many sizes, some overlapping, on a picture with a
// few red pixels: long runs broken at every block position.
void DrawBoxes(TBitmap& b) {
  std::mt19937 random(static_cast<unsigned>(b.Width() * 1000 + b.Height()));
  const int w = b.Width(), h = b.Height();
  for (int n = 0; n < 6; ++n) {
    const int left = static_cast<int>(random() % w), top = static_cast<int>(random() % h);
    const int right = std::min(w - 1, left + static_cast<int>(random() % 80)),
              bottom = std::min(h - 1, top + static_cast<int>(random() % 20));
    for (int x = left; x <= right; ++x) b.At(x, top) = b.At(x, bottom) = clBlack;
    for (int y = top; y <= bottom; ++y) b.At(left, y) = b.At(right, y) = clBlack;
  }
  for (int n = 0; n < w * h / 50; ++n) b.At(static_cast<int>(random() % w), static_cast<int>(random() % h)) = clRed;
}

struct AwkwardShape {
  const char* name;
  void (*draw)(TBitmap&);
};

const AwkwardShape AwkwardShapes[] = {
    {"spiral", DrawSpiral},       {"checkerboard", DrawCheckerboard}, {"coarse checkerboard", DrawCoarseCheckerboard},
    {"comb", DrawComb},           {"side comb", DrawSideComb},        {"rings", DrawRings},
    {"open", DrawOpen},           {"boxes", DrawBoxes},
};

// Every way the viewer and other callers fill: a border fill with a brush
// the picture holds, with the region's own colour and with the border
// colour; a surface fill, and one whose brush is the surface's colour.
struct FillWay {
  TColor color;
  TFillStyle style;
  TColor brush;
};
const FillWay FillWays[] = {
    {clBlack, fsBorder, clRed}, {clBlack, fsBorder, clWhite}, {clBlack, fsBorder, clBlack},
    {clWhite, fsSurface, clYellow}, {clRed, fsSurface, clLime}, {clWhite, fsSurface, clWhite},
};

TEST(FloodFillAwkwardTest, MatchesTheReferenceOnEveryShapeSizeAndStart) {
  const int widths[] = {1, 2, 5, 31, 32, 33, 64, 65, 97};
  const int heights[] = {1, 2, 7, 20};
  int wrong = 0;
  for (const AwkwardShape& shape : AwkwardShapes)
    for (int w : widths)
      for (int h : heights) {
        TBitmap original(w, h);
        shape.draw(original);
        const std::pair<int, int> starts[] = {{0, 0},         {w - 1, h - 1}, {0, h - 1},     {w - 1, 0},
                                              {0, 1},         {1, 0},         {w / 2, h / 2}, {w / 3, h - 2},
                                              {w - 2, h / 3}, {w / 2 + 1, 1}};
        for (auto [x, y] : starts)
          for (const FillWay& way : FillWays) {
            TBitmap bitmap = original;
            TCanvas canvas(bitmap);
            canvas.Brush.Color = way.brush;
            canvas.FloodFill(x, y, way.color, way.style);
            const testing::AssertionResult same =
                testsupport::SamePicture(bitmap, ReferenceFill(original, x, y, way.color, way.style, way.brush));
            if (!same && ++wrong <= 5)
              ADD_FAILURE() << shape.name << " " << w << " x " << h << " from (" << x << ", " << y << ") "
                            << (way.style == fsBorder ? "border " : "surface ") << std::hex << way.color
                            << " brush " << way.brush << ": " << same.message();
          }
      }
  EXPECT_EQ(wrong, 0);
}

// The same shapes on a bigger bitmap, where every row holds many blocks.
TEST(FloodFillAwkwardTest, MatchesTheReferenceOnBigShapes) {
  for (const AwkwardShape& shape : AwkwardShapes) {
    TBitmap original(300, 200);
    shape.draw(original);
    for (auto [x, y] : {std::pair{0, 1}, {150, 100}, {299, 199}}) {
      TBitmap bitmap = original;
      TCanvas canvas(bitmap);
      canvas.Brush.Color = clRed;
      canvas.FloodFill(x, y, clBlack, fsBorder);
      EXPECT_TRUE(testsupport::SamePicture(bitmap, ReferenceFill(original, x, y, clBlack, fsBorder, clRed)))
          << shape.name << " from (" << x << ", " << y << ")";
    }
  }
  // The spiral's corridor is one region from its mouth to the middle: a fill
  // from the mouth leaves no white pixel.
  TBitmap spiral(600, 400);
  DrawSpiral(spiral);
  TCanvas canvas(spiral);
  canvas.Brush.Color = clRed;
  canvas.FloodFill(0, 1, clBlack, fsBorder);
  EXPECT_EQ(std::count(spiral.Data(), spiral.Data() + 600 * 400, clWhite), 0);
}

// ---------------------------------------------------------------------------
// The viewer's picture: two circle outlines and their three regions filled.

TEST(ViewerSceneTest, FillsTheThreeRegionsOfTwoCircles) {
  TBitmap bitmap(600, 400);
  TCanvas canvas(bitmap);
  canvas.Pen.Color = clBlack;
  canvas.Brush.Style = bsClear;
  const Box left = CircleBox(300 - 75, 200, 100), right = CircleBox(300 + 75, 200, 150);
  canvas.Ellipse(left.left, left.top, left.right, left.bottom);
  canvas.Ellipse(right.left, right.top, right.right, right.bottom);

  TBitmap expected = bitmap;
  canvas.Brush.Style = bsSolid;
  const struct {
    int x;
    TColor brush;
  } fills[] = {{175, clRed}, {425, clLime}, {258, clYellow}};
  for (const auto& f : fills) {
    canvas.Brush.Color = f.brush;
    canvas.FloodFill(f.x, 200, clBlack, fsBorder);
    expected = ReferenceFill(expected, f.x, 200, clBlack, fsBorder, f.brush);
  }
  pngfile::MaybeWrite(bitmap, "graphics_viewer_scene");
  EXPECT_TRUE(testsupport::SamePicture(bitmap, expected));

  // Points well inside each region by geometry, and well outside both.
  EXPECT_EQ(bitmap.At(150, 200), clRed);
  EXPECT_EQ(bitmap.At(225, 120), clRed);
  EXPECT_EQ(bitmap.At(500, 200), clLime);
  EXPECT_EQ(bitmap.At(375, 80), clLime);
  EXPECT_EQ(bitmap.At(300, 200), clYellow);
  EXPECT_EQ(bitmap.At(250, 150), clYellow);
  EXPECT_EQ(bitmap.At(5, 5), clWhite);
  EXPECT_EQ(bitmap.At(125 - 3, 200), clWhite);
  EXPECT_EQ(bitmap.At(375, 360), clWhite);
}

}  // namespace
