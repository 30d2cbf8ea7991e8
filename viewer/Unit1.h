// Unit1: the viewer's form, its handlers and the scene drawing.
#pragma once

#include <cstdint>

#include "vcl/Forms.h"

class TForm1 : public vcl::TForm {
 public:
  TForm1();

  vcl::TImage Image1;

  // Clears the image, draws the scene at the current distance and steps the
  // distance down by 30, back to 300 below 0.
  void tekenen(vcl::TObject* Sender);
  // Starts the cycle at distance 300 with the first drawing.
  void starten(vcl::TObject* Sender);
  // Any character draws the next distance, whatever it is.
  void nogmaals(vcl::TObject* Sender, char& Key);
};

extern TForm1* Form1;

// Fills the whole image with white.
void ClearImage();

// Draws circles of radii R1 < R2 with centres D apart on the middle row of the
// image, reports their areas counted on the lattice and calculated, says
// both and the distance in the image's hint, and colours the smaller
// circle's own part red, the larger's lime and the overlap yellow.
void DrawScene(std::int32_t R1, std::int32_t R2, std::int32_t D);
