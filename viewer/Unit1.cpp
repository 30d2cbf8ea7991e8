#include "Unit1.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Form1.h"
#include "Wiskunde.h"
#include "rtl/Console.h"
#include "rtl/Errors.h"
#include "rtl/Extended.h"
#include "rtl/Numbers.h"

using namespace vcl;

TForm1* Form1 = nullptr;

namespace {

// The centre distance of the next drawing.
std::int32_t Distance = 0;

}  // namespace

TForm1::TForm1() {
  AddImage(Image1);
  LoadForm1(*this);
}

void TForm1::tekenen(TObject*) {
  ClearImage();
  DrawScene(100, 150, Distance);
  Distance = Distance - 30;
  if (Distance < 0) Distance = 300;
}

void TForm1::starten(TObject* Sender) {
  Distance = 300;
  tekenen(Sender);
}

void TForm1::nogmaals(TObject* Sender, char&) { tekenen(Sender); }

void ClearImage() {
  TImage& image = Form1->Image1;
  TCanvas& canvas = image.Canvas();
  canvas.Brush.Color = clWhite;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect({0, 0, image.Width, image.Height});
}

void DrawScene(std::int32_t R1, std::int32_t R2, std::int32_t D) {
  TImage& image = Form1->Image1;
  TCanvas& canvas = image.Canvas();
  const std::int32_t W = image.Width, H = image.Height;
  const std::int32_t X1 = W / 2 - D / 2, X2 = W / 2 + D / 2, Yc = H / 2;

  // A range error instead of an overflow when the lattice arithmetic would
  // not fit 32 bits; the viewer's own sizes are far from that.
  const std::int64_t FarX = std::max({std::abs(std::int64_t{X1}), std::abs(std::int64_t{W} - X1),
                                      std::abs(std::int64_t{X2}), std::abs(std::int64_t{W} - X2)});
  const std::int64_t FarY = std::max<std::int64_t>(Yc, std::int64_t{H} - Yc);
  if (FarX * FarX + FarY * FarY > INT32_MAX || std::int64_t{R2} * R2 > INT32_MAX ||
      std::int64_t{R1} * R1 > INT32_MAX || W < 0 || H < 0)
    rtl::RunError(rtl::reRangeError);

  auto InCircle1 = [&](std::int32_t i, std::int32_t j) { return (i - X1) * (i - X1) + (j - Yc) * (j - Yc) <= R1 * R1; };
  auto InCircle2 = [&](std::int32_t i, std::int32_t j) { return (i - X2) * (i - X2) + (j - Yc) * (j - Yc) <= R2 * R2; };

  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clNone;
  canvas.Brush.Style = bsClear;
  canvas.Ellipse(X1 - R1, Yc - R1, X1 + R1, Yc + R1);
  canvas.Ellipse(X2 - R2, Yc - R2, X2 + R2, Yc + R2);

  // The lattice is 0..W by 0..H, the column x = W and the row y = H included.
  // In a column, (j - Yc)² grows both ways from the middle row, so the points
  // inside a circle are one run of rows through Yc, or none when Yc is not
  // inside. Only the run's ends are asked about: each moves from where it was
  // in the previous column, a few rows at a time, and the rows between are
  // counted. A column costs a test or two, and over all columns each end
  // travels out from Yc and back once.
  struct TRun {
    std::int32_t Top, Bottom;  // empty when Top > Bottom
  };
  auto NextRun = [&](const auto& InCircle, std::int32_t i, TRun& run) {
    if (!InCircle(i, Yc)) {
      run = {Yc + 1, Yc};
      return;
    }
    if (run.Top > run.Bottom) run = {Yc, Yc};
    // Both ends stay on their side of Yc, which is inside, so no walk passes it.
    if (InCircle(i, run.Bottom)) {
      while (run.Bottom < H && InCircle(i, run.Bottom + 1)) ++run.Bottom;
    } else {
      do --run.Bottom;
      while (!InCircle(i, run.Bottom));
    }
    if (InCircle(i, run.Top)) {
      while (run.Top > 0 && InCircle(i, run.Top - 1)) --run.Top;
    } else {
      do ++run.Top;
      while (!InCircle(i, run.Top));
    }
  };
  // Counted in 64 bits: a huge image control could hold more points than a
  // 32-bit count, and that is a range error, not a wrapped number.
  std::int64_t N1 = 0, N2 = 0, NO = 0;
  TRun Run1{Yc + 1, Yc}, Run2{Yc + 1, Yc};
  for (std::int32_t i = 0; i <= W; ++i) {
    NextRun(InCircle1, i, Run1);
    NextRun(InCircle2, i, Run2);
    N1 += Run1.Bottom - Run1.Top + 1;
    N2 += Run2.Bottom - Run2.Top + 1;
    NO += std::max(0, std::min(Run1.Bottom, Run2.Bottom) - std::max(Run1.Top, Run2.Top) + 1);
  }
  std::ostream& out = rtl::Output();
  rtl::WriteLn(out, rtl::IntField(rtl::RangeChecked(N2), 7) + rtl::IntField(rtl::RangeChecked(N1), 7) +
                         rtl::IntField(rtl::RangeChecked(NO), 7) + " : A2,A1,AO by counting");

  // The squares are taken in 64 bits, so a radius too large for the report
  // ends in a range error instead of an overflow.
  const rtl::Extended Square1 = static_cast<std::int64_t>(R1) * R1;
  const rtl::Extended Square2 = static_cast<std::int64_t>(R2) * R2;
  const std::int32_t C1 = rtl::Round(Square1 * rtl::Pi);
  const std::int32_t C2 = rtl::Round(Square2 * rtl::Pi);
  std::int32_t CO = 0;
  if (R2 - R1 < D && R1 + R2 > D) CO = rtl::Round(LensArea(R1, R2, D));
  if (R1 + R2 <= D) CO = 0;
  if (R2 - R1 >= D) CO = rtl::Round(Square1 * rtl::Pi);
  rtl::WriteLn(out, rtl::IntField(C2, 7) + rtl::IntField(C1, 7) + rtl::IntField(CO, 7) + " : A2,A1,AO calculation");
  rtl::WriteLn(out);
  // The picture's words for those who cannot see it, set once the report is
  // whole: a drawing whose report failed keeps the last one's, as its
  // distance stays where it was.
  image.Hint = "The circles " + rtl::IntField(D) + " pixels apart. Calculated areas: larger circle " +
               rtl::IntField(C2) + ", smaller circle " + rtl::IntField(C1) + ", overlap " + rtl::IntField(CO) +
               " square pixels; counted on the pixel lattice: " + rtl::IntField(N2) + ", " + rtl::IntField(N1) +
               " and " + rtl::IntField(NO) + ".";

  // Every fill starts on the middle row and stops at the black outlines.
  const std::int32_t M = rtl::Round((rtl::Extended(R1) + R2) / 2);
  const std::int64_t Middle = W / 2;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clRed;
  if (R2 - R1 < D) canvas.FloodFill(rtl::RangeChecked(Middle - M), Yc, clBlack, fsBorder);
  canvas.Brush.Color = clLime;
  canvas.FloodFill(rtl::RangeChecked(Middle + M), Yc, clBlack, fsBorder);
  if (R2 - R1 <= D && R1 + R2 >= D) {
    canvas.Brush.Color = clYellow;
    const rtl::Extended Chord = (Square1 - Square2) / (2 * static_cast<std::int64_t>(D));
    canvas.FloodFill(rtl::RangeChecked(Middle + rtl::Round(Chord)), Yc, clBlack, fsBorder);
  }
  if (R2 - R1 >= D) {
    canvas.Brush.Color = clYellow;
    canvas.FloodFill(X1, Yc, clBlack, fsBorder);
  }
}
