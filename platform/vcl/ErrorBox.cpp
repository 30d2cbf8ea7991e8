/*
 * Lays out an error box once in the constructor and draws it on demand. The constructor wraps the
 * message in a font sized for the given pixels per inch, then derives the sign, text, strip and
 * button rectangles from the wrapped lines. Painting and the button hit test only read those
 * rectangles, so what is drawn and what is clicked agree. Finding a resolution that fits a screen
 * area constructs trial boxes and reads just their sizes.
 */
#include "vcl/ErrorBox.h"

#include <algorithm>
#include <cmath>

#include "vcl/Forms.h"
#include "vcl/Screen.h"

namespace vcl {

namespace {

// The box's sizes at the designed pixels per inch.
constexpr int Margin = 20, SignSize = 32, Gap = 14, StripHeight = 44, ButtonWidth = 76, ButtonHeight = 24,
              ButtonRight = 12, MinWidth = 260, MaxTextWidth = 384, FontEm = 12;

}  // namespace

// Grows the last line one character at a time and measures it again with each addition. The list
// starts with one empty line, so even empty text yields a line.
std::vector<std::string> WrapText(std::string_view text, const TTextFont& font, int width) {
  std::vector<std::string> lines{std::string()};
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = NextCharacter(text, pos);
    if (c == '\r') continue;
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    const std::string_view character = c < 0x20 || c == 0x7F ? std::string_view("?") : text.substr(start, pos - start);
    std::string& line = lines.back();
    // An empty line takes its first character however wide it is; otherwise a width below one
    // character would only produce empty lines.
    if (!line.empty() && font.TextWidth(line + std::string(character)) > width) {
      // A space that does not fit is where the line breaks.
      if (character == " ") {
        lines.emplace_back();
        continue;
      }
      std::string rest;
      const std::size_t space = line.rfind(' ');
      // The unfinished word moves down and its space is dropped: with room for five equally wide
      // characters, "ab cdef" reaches "ab cd", then becomes "ab" and "cde". A space at index 0
      // does not count, since breaking there would leave an empty line.
      if (space != std::string::npos && space > 0) {
        rest = line.substr(space + 1);
        line.erase(space);
      }
      lines.push_back(rest);
    }
    // Goes through back() again because push_back may have moved the strings that the reference
    // above pointed into.
    lines.back() += character;
  }
  return lines;
}

int TErrorBox::Scaled(int designed) const { return MulDiv(designed, FPixelsPerInch, DesignPixelsPerInch); }

TErrorBox::TErrorBox(std::string_view text, int pixelsPerInch)
    : FPixelsPerInch(pixelsPerInch), FFont(MulDiv(FontEm, pixelsPerInch, DesignPixelsPerInch)) {
  FLines = WrapText(text, FFont, Scaled(MaxTextWidth));
  int textWidth = 0;
  for (const std::string& line : FLines) textWidth = std::max(textWidth, FFont.TextWidth(line));
  const int textHeight = static_cast<int>(FLines.size()) * FFont.LineHeight();
  const int margin = Scaled(Margin), sign = Scaled(SignSize), gap = Scaled(Gap);
  const int top = std::max(sign, textHeight);
  // At 96 pixels per inch the fixed parts take 86 pixels, so text narrower than 174 gets the
  // minimum width of 260.
  FWidth = std::max(margin + sign + gap + textWidth + margin, Scaled(MinWidth));
  FStrip = margin + top + margin;
  FHeight = FStrip + Scaled(StripHeight);
  // The taller of sign and text fills the height between the margins and the other is centred on
  // it: beside 60 pixels of text, a 32-pixel sign starts 14 below the margin.
  const int signTop = margin + (top - sign) / 2, textTop = margin + (top - textHeight) / 2;
  FSign = {margin, signTop, margin + sign, signTop + sign};
  FText = {margin + sign + gap, textTop, margin + sign + gap + textWidth, textTop + textHeight};
  const int buttonTop = FStrip + (Scaled(StripHeight) - Scaled(ButtonHeight)) / 2;
  FButton = {FWidth - Scaled(ButtonRight) - Scaled(ButtonWidth), buttonTop, FWidth - Scaled(ButtonRight),
             buttonTop + Scaled(ButtonHeight)};
}

// Each candidate resolution needs a full layout, because the font changes with it and the lines
// may break elsewhere.
int ErrorBoxPixelsPerInch(std::string_view text, int wanted, const TRect& area) {
  return FittingPixelsPerInch(
      wanted,
      [text](int at) {
        const TErrorBox box(text, at);
        return TRect{0, 0, box.Width(), box.Height()};
      },
      area);
}

bool TErrorBox::OnButton(int x, int y) const {
  return FButton.Contains(x, y);
}

const TBitmap& TErrorBox::Paint(bool pressed) {
  // Made on first use, so that a box only measured costs no bitmap.
  if (FBitmap.Width() != FWidth || FBitmap.Height() != FHeight) FBitmap = TBitmap(FWidth, FHeight);
  TCanvas canvas(FBitmap);
  const auto fill = [&canvas](const TRect& rect, std::uint32_t rgb) {
    canvas.Brush.Color = RgbToColor(rgb);
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(rect);
  };
  fill({0, 0, FWidth, FStrip}, 0xFFFFFF);
  fill({0, FStrip, FWidth, FHeight}, 0xF0F0F0);

  // The error sign: a red disc with a white cross, its pixels decided at
  // their centres.
  const double unit = static_cast<double>(FPixelsPerInch) / DesignPixelsPerInch;
  const int size = FSign.Width();
  const double radius = size / 2.0, arm = 6.5 * unit, stroke = 2 * unit;
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      const double dx = column + 0.5 - radius, dy = row + 0.5 - radius;
      if (dx * dx + dy * dy > radius * radius) continue;
      // The cross is two diagonal bands cut to a square. At 96 the arm is 6.5 and the stroke 2, so
      // a pixel at (4.5, 2.5) from the centre is white and one at (7.5, 7.5) stays red.
      const bool cross = std::abs(dx) <= arm && std::abs(dy) <= arm &&
                         (std::abs(dx - dy) <= stroke || std::abs(dx + dy) <= stroke);
      canvas.SetPixel(FSign.Left + column, FSign.Top + row, RgbToColor(cross ? 0xFFFFFF : 0xE81123));
    }

  for (std::size_t k = 0; k < FLines.size(); ++k)
    FFont.TextOut(canvas, FText.Left, FText.Top + static_cast<int>(k) * FFont.LineHeight(), FLines[k], clBlack);

  // The default button: a blue frame, lighter inside while held down.
  const int line = Scaled(1);
  // The whole button is filled blue first; the inset fill then leaves a frame of `line` pixels, 1
  // at 96 and 2 at 144.
  fill(FButton, 0x0078D7);
  fill({FButton.Left + line, FButton.Top + line, FButton.Right - line, FButton.Bottom - line},
       pressed ? 0xCCE4F7 : 0xE1E1E1);
  const int labelLeft = (FButton.Left + FButton.Right - FFont.TextWidth("OK")) / 2;
  // Centres the capitals' height rather than the whole line's, so the label does not look raised
  // by the room kept for descenders.
  const int baseline = (FButton.Top + FButton.Bottom + FFont.CapHeight()) / 2;
  FFont.TextOut(canvas, labelLeft, baseline - FFont.Ascent(), "OK", clBlack);

  const TRect frame[] = {{0, 0, FWidth, line},
                         {0, FHeight - line, FWidth, FHeight},
                         {0, 0, line, FHeight},
                         {FWidth - line, 0, FWidth, FHeight}};
  // Drawn last, so the border lies over the white area and the grey strip.
  for (const TRect& side : frame) fill(side, 0x707070);
  return FBitmap;
}

}  // namespace vcl
