// Draws the application icon with the viewer's own scene drawing: the two
// circles at the proportions of the viewer's middle distance, on a 256 × 256
// image whose white background becomes transparent.
#include <cstdio>
#include <sstream>

#include "PngWriter.h"
#include "Unit1.h"
#include "rtl/Console.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon OUTPUT.png\n");
    return 2;
  }
  // The form is made without its create event, so the image can take the
  // icon's size before its bitmap exists.
  static TForm1 form;
  Form1 = &form;
  form.Image1.Width = 256;
  form.Image1.Height = 256;
  std::ostringstream report;
  rtl::SetOutput(&report);
  ClearImage();
  // Radii 100 and 150 at distance 150, scaled by 0.56 to fit.
  DrawScene(56, 84, 84);
  rtl::SetOutput(nullptr);
  return pngfile::WritePng(*form.Image1.Picture(), argv[1], vcl::clWhite) ? 0 : 1;
}
