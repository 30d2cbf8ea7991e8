// A backend without a window, for unit tests.
//
// It shows nothing and runs no event loop; it counts presentations,
// records the error boxes it was asked to show, answers the screen's pixels
// per inch that a test sets, so tests can drive a form
// through TImage::Click and TForm::KeyPress and check what a user would see.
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
