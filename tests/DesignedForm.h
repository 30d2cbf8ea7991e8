// The viewer's form as its description sets it (viewer/Form1.cpp), without
// its handlers and caption, for the tests that scale and place a form: its
// position, client size and border, and the 600 × 400 image, which lies off
// the corner here so that its position is scaled too. Portable.
#pragma once

#include "vcl/Forms.h"

namespace testsupport {

class TDesignedForm : public vcl::TForm {
 public:
  TDesignedForm() {
    AddImage(Image1);
    Left = 463;
    Top = 183;
    ClientWidth = 602;
    ClientHeight = 401;
    BorderStyle = vcl::bsSingle;
    BorderIcons = {vcl::biSystemMenu, vcl::biMinimize};
    Image1.Left = 10;
    Image1.Top = 7;
    Image1.Width = 600;
    Image1.Height = 400;
  }
  vcl::TImage Image1;
};

}  // namespace testsupport
