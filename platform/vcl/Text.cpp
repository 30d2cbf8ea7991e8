/*
 * Decodes UTF-8 and measures and draws single lines of text with stb_truetype. The measuring and
 * drawing loops take one code point at a time from NextCharacter, map it to a glyph of the shared
 * face, and advance a fractional pen by kerning plus advance width. Both must keep the same pen
 * arithmetic, or text would no longer fit the width measured for it. A font object holds just a
 * scale and rounded line metrics; the parsed face is common to every size.
 */
#include "vcl/Text.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "vcl/FontData.h"

// stb_truetype is written in C style and trips our warnings; its code stays
// private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace vcl {

namespace {

// Parsed once: the tables of the compiled-in font.
const stbtt_fontinfo& Face() {
  static const stbtt_fontinfo face = [] {
    stbtt_fontinfo info{};
    const std::span<const unsigned char> data = FontData();
    // The parsed info keeps a pointer into these bytes, so they must outlive it.
    if (stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) std::abort();
    return info;
  }();
  return face;
}

}  // namespace

// Needs pos < text.size(), as the lead byte is read unchecked; both loops here test that first.
char32_t NextCharacter(std::string_view text, std::size_t& pos) {
  constexpr char32_t Replacement = 0xFFFD;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t code = 0, least = 0;
  if (lead >= 0xC2 && lead < 0xE0) {
    // `least` is the smallest code that needs this length: E0 80 80 decodes to 0, below 0x800, and
    // is refused.
    more = 1, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    more = 2, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    more = 3, code = lead & 0x07, least = 0x10000;
  } else {
    return Replacement;
  }
  // A separate index leaves pos just after the lead byte on failure: E2 82 followed by 'A' gives
  // U+FFFD twice, then 'A'.
  std::size_t k = pos;
  for (int n = 0; n < more; ++n, ++k) {
    if (k >= text.size() || (byte(k) & 0xC0) != 0x80) return Replacement;
    // E2 82 AC grows from 2 to 0x82 to 0x20AC.
    code = code << 6 | (byte(k) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not characters.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return Replacement;
  pos = k;
  return code;
}

TTextFont::TTextFont(int emPixels) {
  const stbtt_fontinfo& face = Face();
  FScale = stbtt_ScaleForMappingEmToPixels(&face, static_cast<float>(emPixels));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face, &ascent, &descent, &gap);
  FAscent = static_cast<int>(std::lround(ascent * FScale));
  // descent is negative below the baseline, so subtracting it adds to the height.
  FLineHeight = static_cast<int>(std::lround((ascent - descent + gap) * FScale));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBox(&face, 'H', &x0, &y0, &x1, &y1);
  FCapHeight = static_cast<int>(std::lround(y1 * FScale));
}

int TTextFont::TextWidth(std::string_view text) const {
  const stbtt_fontinfo& face = Face();
  float x = 0;
  int previous = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const int glyph = stbtt_FindGlyphIndex(&face, static_cast<int>(NextCharacter(text, pos)));
    // Glyph 0, the missing glyph, doubles as "no glyph before", so nothing is kerned after it
    // either.
    if (previous != 0) x += FScale * stbtt_GetGlyphKernAdvance(&face, previous, glyph);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face, glyph, &advance, &bearing);
    x += FScale * advance;
    previous = glyph;
  }
  // Rounded up, so a width of 30.2 reserves 31 pixels.
  return static_cast<int>(std::ceil(x));
}

void TTextFont::TextOut(TCanvas& canvas, int x, int y, std::string_view text, TColor color) const {
  const stbtt_fontinfo& face = Face();
  TBitmap& bitmap = canvas.Bitmap();
  const int baseline = y + FAscent;
  float pen = static_cast<float>(x);
  int previous = 0;
  std::vector<unsigned char> coverage;
  for (std::size_t pos = 0; pos < text.size();) {
    const int glyph = stbtt_FindGlyphIndex(&face, static_cast<int>(NextCharacter(text, pos)));
    if (previous != 0) pen += FScale * stbtt_GetGlyphKernAdvance(&face, previous, glyph);
    previous = glyph;
    // Glyphs are placed at whole pixels plus their fraction, so spacing
    // follows the font's advances.
    const float whole = std::floor(pen), shift = pen - whole;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen on the baseline with y downwards, so y0 is negative for ink
    // above it.
    stbtt_GetGlyphBitmapBoxSubpixel(&face, glyph, FScale, FScale, shift, 0, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A space has no ink but still moves the pen below.
    if (w > 0 && h > 0) {
      coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
      stbtt_MakeGlyphBitmapSubpixel(&face, coverage.data(), w, h, w, FScale, FScale, shift, 0, glyph);
      const int left = static_cast<int>(whole) + x0, top = baseline + y0;
      for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
          const unsigned a = coverage[static_cast<std::size_t>(row) * w + column];
          if (a == 0 || !bitmap.Contains(left + column, top + row)) continue;
          TColor& pixel = bitmap.At(left + column, top + row);
          TColor mixed = 0;
          for (int shiftBits = 0; shiftBits < 24; shiftBits += 8) {
            const unsigned over = (color >> shiftBits) & 0xFF, under = (pixel >> shiftBits) & 0xFF;
            // Adding 127 rounds to nearest: 255 over 0 at coverage 128 gives 32767 / 255 = 128.
            // Full coverage yields `over` exactly.
            mixed |= ((over * a + under * (255 - a) + 127) / 255) << shiftBits;
          }
          pixel = mixed;
        }
    }
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face, glyph, &advance, &bearing);
    pen += FScale * advance;
  }
}

}  // namespace vcl
