// Writes a picture of the canvas's ellipses for a developer to look at:
// circles of radius 1 to 12, flat, tall and thin outlines, two filled ones,
// one of them cut off by the bitmap's edge. The unit tests hold every
// outline against the ideal ellipse; this shows what they look like.
//
// usage: ellipse_gallery OUTPUT.png
#include <iostream>
#include <string>

#include "PngWriter.h"
#include "vcl/Graphics.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ellipse_gallery OUTPUT.png\n";
    return 2;
  }
  vcl::TBitmap bitmap(420, 120);
  vcl::TCanvas canvas(bitmap);
  canvas.Brush.Style = vcl::bsClear;
  int x = 2;
  for (int r = 1; r <= 12; ++r) {
    canvas.Ellipse(x, 2, x + 2 * r, 2 + 2 * r);
    x += 2 * r + 3;
  }
  canvas.Ellipse(2, 30, 62, 50);
  canvas.Ellipse(70, 30, 79, 110);
  canvas.Ellipse(90, 30, 190, 33);
  canvas.Brush.Style = vcl::bsSolid;
  canvas.Brush.Color = vcl::clYellow;
  canvas.Ellipse(200, 30, 300, 110);
  canvas.Ellipse(380, 60, 460, 140);
  const std::string path = argv[1];
  if (!pngfile::WritePng(bitmap, path)) {
    std::cerr << "ellipse_gallery: cannot write " << path << "\n";
    return 1;
  }
  return 0;
}
