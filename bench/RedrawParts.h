// The timed bodies of the drawing benchmarks and the ratio report, shared by
// the Google Benchmark program (lens_bench) and the plain driver
// (redraw_ratio), which builds where Google Benchmark does not, as under
// emscripten. Portable C++ only: no intrinsics, no system calls.
//
// Every part is reported as a ratio to one ClearImage measured in the same
// run, so the figures do not depend on how fast the machine is.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "Unit1.h"
#include "rtl/Console.h"
#include "vcl/HeadlessBackend.h"

namespace lensbench {

// The scene every drawing benchmark draws: the viewer's radii at the
// distance where all three regions are large.
inline constexpr int R1 = 100, R2 = 150, D = 150;

// Takes the reports and keeps none of them, so a drawing measures no
// console and no growing string.
class TDiscard : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The viewer's form on a headless backend, with the reports discarded.
inline void EnsureForm() {
  static TDiscard discard;
  static std::ostream reports(&discard);
  if (Form1 != nullptr) return;
  rtl::SetOutput(&reports);
  vcl::Application->Initialize(std::make_unique<vcl::THeadlessBackend>());
  vcl::Application->CreateForm(Form1);
}

// What a body leaves behind, for the harness to keep alive.
inline const vcl::TColor* Pixels() { return Form1->Image1.Picture()->Data(); }

// One clear of the image: the floor, every pixel touched once.
inline void ClearBody() { ClearImage(); }

// What a click costs: the clear and the whole drawing.
inline void RedrawBody() {
  ClearImage();
  DrawScene(R1, R2, D);
}

// The drawing without the clear. Drawn over the previous drawing it does the
// same work as on a cleared image: the outlines land on their own pixels, and
// a border fill stops only at black, so each fill covers the same region.
inline void SceneBody() { DrawScene(R1, R2, D); }

// DrawScene's two outlines, over the previous drawing.
inline void OutlinesBody() {
  vcl::TCanvas& canvas = Form1->Image1.Canvas();
  const int W = Form1->Image1.Width, Yc = Form1->Image1.Height / 2;
  const int X1 = W / 2 - D / 2, X2 = W / 2 + D / 2;
  canvas.Pen.Color = vcl::clBlack;
  canvas.Brush.Style = vcl::bsClear;
  canvas.Ellipse(X1 - R1, Yc - R1, X1 + R1, Yc + R1);
  canvas.Ellipse(X2 - R2, Yc - R2, X2 + R2, Yc + R2);
}

// DrawScene's three fills at their start points for this scene (red, lime,
// then yellow at the common chord), over the previous drawing.
inline void FillsBody() {
  vcl::TCanvas& canvas = Form1->Image1.Canvas();
  const int Yc = Form1->Image1.Height / 2;
  canvas.Brush.Style = vcl::bsSolid;
  const struct {
    int x;
    vcl::TColor brush;
  } fills[] = {{175, vcl::clRed}, {425, vcl::clLime}, {258, vcl::clYellow}};
  for (const auto& f : fills) {
    canvas.Brush.Color = f.brush;
    canvas.FloodFill(f.x, Yc, vcl::clBlack, vcl::fsBorder);
  }
}

// The count cannot be timed apart from DrawScene, whose local tests decide
// it, so DrawScene draws on a second form whose image control has the
// viewer's size but whose bitmap is a single pixel: the count reads no
// pixels, and outlines and fills on one pixel cost next to nothing. What is
// timed is the count with the report and the calculated areas.
inline void CountBody() {
  static std::unique_ptr<TForm1> counting;
  if (!counting) {
    counting = std::make_unique<TForm1>();
    counting->Image1.Width = counting->Image1.Height = 1;
    counting->Image1.Canvas();
    counting->Image1.Width = Form1->Image1.Width;
    counting->Image1.Height = Form1->Image1.Height;
  }
  TForm1* viewer = Form1;
  Form1 = counting.get();
  DrawScene(R1, R2, D);
  Form1 = viewer;
}

// The bodies by name; a harness times each and hands the times (any unit,
// the same for all) to RatioReport.
struct TPart {
  const char* Name;
  void (*Body)();
};
inline constexpr TPart Parts[] = {
    {"ClearImage", ClearBody}, {"Redraw", RedrawBody}, {"Scene", SceneBody},
    {"Outlines", OutlinesBody}, {"Fills", FillsBody}, {"Count", CountBody},
};

// The largest redraw, in clears, that we accept.
inline constexpr double RedrawTarget = 3.0;

// The ratio lines: the redraw and each part in clears. Parts that were not
// timed are left out.
inline std::string RatioReport(const std::map<std::string, double>& times) {
  std::string text;
  char line[160];
  auto has = [&](const char* name) { return times.count(name) != 0; };
  if (!has("ClearImage") || !(times.at("ClearImage") > 0)) return text;
  const double clear = times.at("ClearImage");
  if (has("Redraw")) {
    std::snprintf(line, sizeof line, "Redraw / ClearImage = %.2f (target: at most %.0f)\n",
                  times.at("Redraw") / clear, RedrawTarget);
    text += line;
  }
  for (const char* part : {"Scene", "Outlines", "Fills", "Count"}) {
    if (!has(part)) continue;
    std::snprintf(line, sizeof line, "  %s / ClearImage = %.2f\n", part, times.at(part) / clear);
    text += line;
  }
  return text;
}

}  // namespace lensbench
