// Text in the program's own font, drawn onto a canvas.
//
// The font (DejaVu Sans) is compiled into the program and rasterised by
// stb_truetype, so text looks the same on every machine and needs no font
// installed: error boxes must show on servers without any fonts. Text is
// UTF-8; a character the font lacks shows as the font's missing-glyph box,
// a byte sequence that is not UTF-8 as U+FFFD.
#pragma once

#include <string_view>

#include "vcl/Graphics.h"

namespace vcl {

class TTextFont {
 public:
  // The font at an em of `emPixels` pixels (9 points at 96 ppi is 12).
  explicit TTextFont(int emPixels);

  // From one line's top to the next one's.
  int LineHeight() const { return FLineHeight; }
  // Height of the ink of capital letters, for centring a label on a button.
  int CapHeight() const { return FCapHeight; }
  // From a line's top to its baseline.
  int Ascent() const { return FAscent; }
  // The advance of a line of text in pixels.
  int TextWidth(std::string_view text) const;
  // Draws one line with its top-left corner at (x, y), blending `color`
  // over what the canvas holds by the glyphs' coverage. Clipped to the bitmap.
  void TextOut(TCanvas& canvas, int x, int y, std::string_view text, TColor color) const;

 private:
  float FScale = 0;
  int FLineHeight = 0, FAscent = 0, FCapHeight = 0;
};

// Decodes the next character of UTF-8 `text` at `pos` and moves past it;
// ill-formed bytes give U+FFFD one at a time.
char32_t NextCharacter(std::string_view text, std::size_t& pos);

}  // namespace vcl
