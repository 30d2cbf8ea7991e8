// A backend without a window, for tests.
//
// What it does: counts presentations, records the error boxes it was asked
// to show and answers the screen's pixels per inch that a test sets, so a
// test drives a form through TImage::Click and TForm::KeyPress and checks
// what a user would see.
// What it does not do: open a display, show anything, run an event loop.
#pragma once

#include <string>
#include <vector>

#include "vcl/Backend.h"

namespace vcl {

class THeadlessBackend : public TBackend {
 public:
  struct TErrorBox {
    std::string Caption, Text;
  };

  bool Open() override { return true; }
  bool Run(TForm&) override { return true; }
  void Present(TForm&) override { ++Presented; }
  bool ShowErrorBox(const std::string& caption, const std::string& text) override {
    ErrorBoxes.push_back({caption, text});
    return true;
  }

  int ScreenPixelsPerInch() override { return PixelsPerInch; }

  // What the test sets as the screen's pixels per inch.
  int PixelsPerInch = 96;
  int Presented = 0;
  std::vector<TErrorBox> ErrorBoxes;
};

}  // namespace vcl
