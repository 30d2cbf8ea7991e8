// The picture of an error box: layout and painting, for backends without a
// box of the system's own.
//
// The box holds an error sign, the message (wrapped at spaces, in the
// built-in font) and an OK button over a grey strip, inside a thin frame that
// keeps it apart from the form where no window manager draws one. Every size
// follows the screen's pixels per inch as forms do: at 144 the box is about
// 1.5 times its size at 96, text included. A backend shows the bitmap in a
// window of the box's size, repaints it while the button is held, and ends
// the box on a click released over the button or on the keys it chooses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vcl/Graphics.h"
#include "vcl/Text.h"

namespace vcl {

class TErrorBox {
 public:
  TErrorBox(std::string_view text, int pixelsPerInch);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // True when the box point (x, y) lies on the OK button.
  bool OnButton(int x, int y) const;
  // The box with its button up or held down.
  const TBitmap& Paint(bool pressed);

 private:
  int Scaled(int designed) const;

  int FPixelsPerInch;
  TTextFont FFont;
  std::vector<std::string> FLines;
  int FWidth = 0, FHeight = 0, FStrip = 0;
  TRect FSign, FText, FButton;
  TBitmap FBitmap;
};

// The pixels per inch, at most `wanted`, at which the box showing `text`
// fits `area` (FittingPixelsPerInch of Screen.h).
int ErrorBoxPixelsPerInch(std::string_view text, int wanted, const TRect& area);

// `text` in lines no wider than `width` pixels in `font`, broken at the last
// space that fits, or inside a word longer than a line. Line ends in the text
// start new lines; other control characters show as "?".
std::vector<std::string> WrapText(std::string_view text, const TTextFont& font, int width);

}  // namespace vcl
