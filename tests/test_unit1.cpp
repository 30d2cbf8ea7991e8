// The viewer's scene drawing and its handlers, on a form without a window.
#include <cmath>
#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "PngWriter.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "rtl/Console.h"

namespace {

using namespace vcl;

constexpr int R1 = 100, R2 = 150, W = 600, H = 400, Yc = H / 2;
constexpr long double PiL = 3.14159265358979323846264338327950288L;

const int Distances[] = {300, 270, 240, 210, 180, 150, 120, 90, 60, 30, 0};

// Report lines and areas, worked out here without the code under test.
struct Expected {
  int n2 = 0, n1 = 0, no = 0, c2 = 0, c1 = 0, co = 0;

  explicit Expected(int d) {
    const int x1 = W / 2 - d / 2, x2 = W / 2 + d / 2;
    // Per column, the lattice rows inside a circle form one interval.
    auto rows = [](int dx, int r, int& lo, int& hi) {
      const long rest = long{r} * r - long{dx} * dx;
      if (rest < 0) return false;
      long s = std::lround(std::sqrt(static_cast<double>(rest)));
      while (s * s > rest) --s;
      while ((s + 1) * (s + 1) <= rest) ++s;
      lo = std::max<int>(0, Yc - static_cast<int>(s));
      hi = std::min<int>(H, Yc + static_cast<int>(s));
      return lo <= hi;
    };
    for (int i = 0; i <= W; ++i) {
      int lo1 = 0, hi1 = -1, lo2 = 0, hi2 = -1;
      const bool any1 = rows(i - x1, R1, lo1, hi1), any2 = rows(i - x2, R2, lo2, hi2);
      if (any1) n1 += hi1 - lo1 + 1;
      if (any2) n2 += hi2 - lo2 + 1;
      if (any1 && any2) no += std::max(0, std::min(hi1, hi2) - std::max(lo1, lo2) + 1);
    }
    c1 = static_cast<int>(std::lround(static_cast<double>(PiL * R1 * R1)));
    c2 = static_cast<int>(std::lround(static_cast<double>(PiL * R2 * R2)));
    if (d >= R1 + R2) {
      co = 0;
    } else if (d <= R2 - R1) {
      co = c1;
    } else {
      const long double a1 = std::acos((1.0L * d * d + R1 * R1 - R2 * R2) / (2.0L * d * R1));
      const long double a2 = std::acos((1.0L * d * d + R2 * R2 - R1 * R1) / (2.0L * d * R2));
      const long double k = (-d + R1 + R2) * 1.0L * (d + R1 - R2) * (d - R1 + R2) * (d + R1 + R2);
      co = static_cast<int>(std::lround(static_cast<double>(R1 * R1 * a1 + R2 * R2 * a2 - std::sqrt(k) / 2)));
    }
  }

  std::string Report() const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%7d%7d%7d : A2,A1,AO by counting\r\n%7d%7d%7d : A2,A1,AO calculation\r\n\r\n", n2, n1, no, c2,
                  c1, co);
    return text;
  }
};

// Creates the viewer's form afresh for every test, on a headless backend,
// with the console output captured.
class ViewerTest : public testing::Test {
 protected:
  ViewerTest() { FirstReport = testsupport::Captured([] { Application->CreateForm(Form1); }); }
  ~ViewerTest() override { Form1 = nullptr; }

  static std::string Draw(int d) {
    return testsupport::Captured([d] {
      ClearImage();
      DrawScene(R1, R2, d);
    });
  }

  static const TBitmap& Picture() { return *Form1->Image1.Picture(); }

  testsupport::FreshApplication Fresh;
  std::string FirstReport;
};

class SceneTest : public ViewerTest, public testing::WithParamInterface<int> {};

TEST_P(SceneTest, ReportsCountedAndCalculatedAreas) {
  const int d = GetParam();
  const Expected e(d);
  EXPECT_EQ(Draw(d), e.Report());
  // The whole lattice holds both circles, so the counts stay close to the
  // calculated areas at every distance.
  EXPECT_LT(std::abs(e.n1 - e.c1), 10);
  EXPECT_LT(std::abs(e.n2 - e.c2), 10);
  EXPECT_LT(std::abs(e.no - e.co), 10);
}

// Signed distance of pixel (x, y) from an outline drawn in the box
// (cx - r, cy - r, cx + r, cy + r): its pixel centres lie on the circle of
// radius r - 0.5 around (cx - 0.5, cy - 0.5).
double FromOutline(int x, int y, int cx, int r) {
  return std::hypot(x - (cx - 0.5), y - (Yc - 0.5)) - (r - 0.5);
}

const char* Name(TColor c) {
  switch (c) {
    case clWhite: return "white";
    case clBlack: return "black";
    case clRed: return "red";
    case clLime: return "lime";
    case clYellow: return "yellow";
    default: return "other";
  }
}

// Every pixel more than 1.5 pixels from both outlines has the colour of its
// region, and every black pixel lies on an outline: a leaking fill or an open
// outline shows up here.
TEST_P(SceneTest, ColoursEveryRegion) {
  const int d = GetParam();
  Draw(d);
  const TBitmap& picture = Picture();
  ASSERT_EQ(picture.Width(), W);
  ASSERT_EQ(picture.Height(), H);
  pngfile::MaybeWrite(picture, "scene-" + std::to_string(d));
  const int x1 = W / 2 - d / 2, x2 = W / 2 + d / 2;
  int wrong = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const double f1 = FromOutline(x, y, x1, R1), f2 = FromOutline(x, y, x2, R2);
      const TColor got = picture.At(x, y);
      TColor want;
      if (std::fabs(f1) <= 1.5 || std::fabs(f2) <= 1.5) {
        if (got != clBlack) continue;
        want = clBlack;
        if (std::fabs(f1) > 1.0 && std::fabs(f2) > 1.0) want = clNone;  // black off the outline
      } else {
        want = f1 < 0 ? (f2 < 0 ? clYellow : clRed) : (f2 < 0 ? clLime : clWhite);
      }
      if (got != want && ++wrong <= 5)
        ADD_FAILURE() << "d " << d << " pixel (" << x << ", " << y << ") is " << Name(got) << ", want "
                      << Name(want);
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(ViewerDistances, SceneTest, testing::ValuesIn(Distances));

// Where each fill starts, and which fills there are.
TEST_F(ViewerTest, FillPointsOfEveryDistance) {
  struct {
    int d;
    int chordX;   // 0: no chord fill
    bool red;
    int centreX;  // 0: no centre fill
  } const cases[] = {
      {300, 0, true, 0},    {270, 0, true, 0},    {240, 274, true, 0}, {210, 270, true, 0},
      {180, 265, true, 0},  {150, 258, true, 0},  {120, 248, true, 0}, {90, 231, true, 0},
      {60, 196, true, 0},   {30, 0, false, 285},  {0, 0, false, 300},
  };
  for (const auto& c : cases) {
    Draw(c.d);
    const TBitmap& picture = Picture();
    EXPECT_EQ(picture.At(425, Yc), clLime) << c.d;
    if (c.red) {
      EXPECT_EQ(picture.At(175, Yc), clRed) << c.d;
    }
    if (c.chordX) {
      EXPECT_EQ(picture.At(c.chordX, Yc), clYellow) << c.d;
    }
    if (c.centreX) {
      EXPECT_EQ(picture.At(c.centreX, Yc), clYellow) << c.d;
    }
    int red = 0, yellow = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        red += picture.At(x, y) == clRed;
        yellow += picture.At(x, y) == clYellow;
      }
    EXPECT_EQ(red > 0, c.red) << c.d;
    EXPECT_EQ(yellow > 0, c.chordX != 0 || c.centreX != 0) << c.d;
  }
}

// The first drawing comes from the create event at 300; every click and
// every key then steps down by 30, and after 0 the cycle starts over.
TEST_F(ViewerTest, ClicksAndKeysWalkTheDistanceCycle) {
  EXPECT_EQ(FirstReport, Expected(300).Report());
  const int cycle[] = {270, 240, 210, 180, 150, 120, 90, 60, 30, 0, 300, 270};
  int step = 0;
  for (int d : cycle) {
    const bool byKey = step++ % 2 == 1;
    const std::string report = testsupport::Captured([byKey] {
      if (byKey)
        Form1->KeyPress('x');
      else
        Form1->Image1.Click();
    });
    EXPECT_EQ(report, Expected(d).Report()) << "step " << step;
  }
}

TEST_F(ViewerTest, ClearImageWhitensTheWholeImage) {
  Draw(150);
  testsupport::Captured([] { ClearImage(); });
  const TBitmap& picture = Picture();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(picture.At(x, y), clWhite) << x << ", " << y;
}

}  // namespace
