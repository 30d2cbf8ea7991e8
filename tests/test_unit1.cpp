// The viewer's scene drawing and its handlers, on a form without a window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "PngWriter.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "rtl/Console.h"
#include "rtl/Errors.h"

namespace {

using namespace vcl;

using testsupport::Distances, testsupport::Expected, testsupport::H, testsupport::R1, testsupport::R2,
    testsupport::W, testsupport::Yc;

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

// ---------------------------------------------------------------------------
// The lattice count of any scene DrawScene takes, against a count that asks
// about every point of the lattice.

struct CountScene {
  int r1, r2, d, w, h;
};

std::ostream& operator<<(std::ostream& os, const CountScene& c) {
  return os << "R1 " << c.r1 << " R2 " << c.r2 << " D " << c.d << " on " << c.w << " x " << c.h;
}

std::string PlainCountLine(const CountScene& c) {
  const long long x1 = c.w / 2 - c.d / 2, x2 = c.w / 2 + c.d / 2, yc = c.h / 2;
  long long n1 = 0, n2 = 0, no = 0;
  for (long long i = 0; i <= c.w; ++i)
    for (long long j = 0; j <= c.h; ++j) {
      const bool in1 = (i - x1) * (i - x1) + (j - yc) * (j - yc) <= 1LL * c.r1 * c.r1;
      const bool in2 = (i - x2) * (i - x2) + (j - yc) * (j - yc) <= 1LL * c.r2 * c.r2;
      n1 += in1;
      n2 += in2;
      no += in1 && in2;
    }
  char line[100];
  std::snprintf(line, sizeof line, "%7lld%7lld%7lld : A2,A1,AO by counting\r\n", n2, n1, no);
  return line;
}

// The counting line of DrawScene on an image control of the scene's size.
// Its bitmap is made at most 600 x 400 (the control then shows part of it),
// which the count never reads. Odd radii may end the drawing later with a
// runtime error (the calculated areas, a fill point); the counting line
// comes before any of that.
std::string CountLine(const CountScene& c, std::string* error = nullptr) {
  TForm1 form;
  form.Image1.Width = std::min(c.w, 600);
  form.Image1.Height = std::min(c.h, 400);
  form.Image1.Canvas();
  form.Image1.Width = c.w;
  form.Image1.Height = c.h;
  Form1 = &form;
  testsupport::CapturedOutput captured;
  try {
    DrawScene(c.r1, c.r2, c.d);
  } catch (const rtl::ERuntimeError& e) {
    if (error) *error = e.what();
  }
  Form1 = nullptr;
  const std::string report = captured.Output();
  return report.substr(0, report.find('\n') + 1);
}

class CountTest : public testing::Test {
 protected:
  testsupport::FreshApplication Fresh;
};

// Circles cut by the image's border or wholly outside it, centres on and
// beyond the border, radii of 0 and 1, negative radii, the larger circle
// first, odd and negative distances, images of no width or height.
TEST_F(CountTest, EqualsThePlainCountOnAwkwardScenes) {
  const CountScene scenes[] = {
      {100, 150, 150, 600, 400},  {100, 150, 0, 600, 400},    {100, 150, 300, 600, 400},
      {100, 150, 151, 600, 400},  {100, 150, 1, 600, 400},    {100, 150, -1, 600, 400},
      {100, 150, -151, 600, 400}, {100, 150, 600, 600, 400},  {100, 150, 601, 600, 400},
      {100, 150, 700, 600, 400},  {100, 150, 2000, 600, 400}, {150, 100, 150, 600, 400},
      {150, 100, 0, 600, 400},    {200, 250, 100, 600, 400},  {199, 201, 2, 600, 400},
      {400, 1000, 10, 600, 400},  {1000, 1000, 0, 600, 400},  {-100, 150, 150, 600, 400},
      {-150, -100, 150, 600, 400}, {-100, -150, 30, 600, 400}, {0, 0, 0, 600, 400},
      {0, 1, 0, 600, 400},        {1, 1, 2, 600, 400},        {1, 2, 1, 600, 400},
      {0, 150, 150, 600, 400},    {100, 150, 150, 601, 401},  {100, 150, 150, 7, 5},
      {3, 4, 5, 7, 5},            {100, 150, 150, 0, 0},      {2, 3, 1, 0, 0},
      {0, 0, 0, 0, 0},            {5, 7, 2, 0, 9},            {5, 7, 2, 9, 0},
      {100, 150, 150, 50, 30},    {30, 40, 35, 1000, 3},      {30, 40, 35, 3, 1000},
      {600, 800, 500, 2000, 1500}, {46340, 46340, 0, 600, 400},
  };
  for (const CountScene& c : scenes) EXPECT_EQ(CountLine(c), PlainCountLine(c)) << c;
}

// Every small scene: each end of a run is found from the previous column's,
// so runs that start, end and jump between columns are what matter.
TEST_F(CountTest, EqualsThePlainCountOnEverySmallScene) {
  const int sizes[][2] = {{0, 0}, {1, 1}, {2, 3}, {9, 6}, {10, 11}, {16, 3}};
  int wrong = 0;
  for (const auto& size : sizes)
    for (int r1 = -4; r1 <= 7; ++r1)
      for (int r2 = -4; r2 <= 7; ++r2)
        for (int d = -9; d <= 9; ++d) {
          const CountScene c{r1, r2, d, size[0], size[1]};
          const std::string got = CountLine(c), want = PlainCountLine(c);
          if (got != want && ++wrong <= 5) ADD_FAILURE() << c << ": " << got << " instead of " << want;
        }
  EXPECT_EQ(wrong, 0);
}

// A lattice with more points inside a circle than a 32-bit count holds is a
// range error before the counting line, not a wrapped number.
TEST_F(CountTest, ACountBeyond32BitsIsARangeError) {
  std::string error;
  EXPECT_EQ(CountLine({46340, 46340, 0, 65534, 65534}, &error), "");
  EXPECT_EQ(error, "Range check error");
}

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
// every key then steps down by 30, and after 0 the cycle starts over. The
// image's hint follows.
TEST_F(ViewerTest, ClicksAndKeysWalkTheDistanceCycle) {
  const auto apart = [](int d) { return "The circles " + std::to_string(d) + " pixels apart. "; };
  EXPECT_EQ(FirstReport, Expected(300).Report());
  EXPECT_TRUE(Form1->Image1.Hint.starts_with(apart(300))) << Form1->Image1.Hint;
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
    EXPECT_TRUE(Form1->Image1.Hint.starts_with(apart(d))) << "step " << step << ": " << Form1->Image1.Hint;
  }
}

// The image's hint says in words what the drawing shows, the page's text
// alternative of its picture: the distance and both reports' areas.
TEST_F(ViewerTest, TheHintSaysTheDistanceAndTheAreasOfTheDrawing) {
  struct {
    int d;
    const char* hint;
  } const cases[] = {
      {240, "The circles 240 pixels apart. Calculated areas: larger circle 70686, smaller circle 31416, overlap 459 "
            "square pixels; counted on the pixel lattice: 70681, 31417 and 451."},
      {0, "The circles 0 pixels apart. Calculated areas: larger circle 70686, smaller circle 31416, overlap 31416 "
          "square pixels; counted on the pixel lattice: 70681, 31417 and 31417."},
      {300, "The circles 300 pixels apart. Calculated areas: larger circle 70686, smaller circle 31416, overlap 0 "
            "square pixels; counted on the pixel lattice: 70681, 31417 and 0."},
  };
  for (const auto& c : cases) {
    Draw(c.d);
    EXPECT_EQ(Form1->Image1.Hint, c.hint);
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
