// How the browser backend translates: a keydown's key and modifiers into the
// character the form gets (through the shared key rule), a point in CSS
// pixels into the picture's pixel under it, a mouse event's detail and what
// pressed into a press count, and a bitmap into the canvas's RGBA bytes.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vcl/Graphics.h"
#include "vcl/Input.h"
#include "vcl/web/Canvas.h"
#include "vcl/web/Input.h"

namespace {

using namespace vcl;
using namespace vcl::web;

TEST(WebKeys, TypeTheCharactersTheDesktopTypes) {
  const struct {
    const char* key;
    unsigned modifiers;
    char character;
  } cases[] = {
      {"a", 0, 'a'},
      {"A", 0, 'A'},
      {"7", 0, '7'},
      {" ", 0, ' '},
      {"Enter", 0, '\r'},
      {"Enter", ModCtrl, '\r'},
      {"Escape", 0, '\x1B'},
      {"Backspace", 0, '\b'},
      // Ctrl with a letter is its control character, with Shift too.
      {"c", ModCtrl, '\x03'},
      {"C", ModCtrl, '\x03'},
      // Characters beyond ASCII: the first byte of their UTF-8 text.
      {"\xC3\xA9", 0, '\xC3'},
      {"\xF0\x9F\x98\x80", 0, '\xF0'},
      // AltGr: Windows reports Ctrl and Alt held with it, Linux neither.
      {"@", ModCtrl | ModAlt | ModAltGraph, '@'},
      {"\xE2\x82\xAC", ModAltGraph, '\xE2'},
      // Nothing: Tab keeps moving the focus, keys without text, Alt and the
      // command key's combinations, Ctrl with anything but a letter.
      {"Tab", 0, 0},
      {"ArrowLeft", 0, 0},
      {"ArrowDown", 0, 0},
      {"Shift", 0, 0},
      {"Control", ModCtrl, 0},
      {"F1", 0, 0},
      {"Dead", 0, 0},
      {"Unidentified", 0, 0},
      {"Process", 0, 0},
      {"", 0, 0},
      {"a", ModAlt, 0},
      {"Enter", ModAlt, 0},
      {"a", ModMeta, 0},
      {"1", ModCtrl, 0},
      // A character of several code points is no single key's.
      {"e\xCC\x81", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key \"" << c.key << "\", modifiers " << c.modifiers);
    EXPECT_EQ(KeyCharacter(KeyStroke(c.key, c.modifiers)), c.character);
  }
}

TEST(WebPointer, APointIsOverThePixelItsCssPositionCovers) {
  constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double offset, shown;
    int pixels, pixel;
  } cases[] = {
      {0, 600, 600, 0},
      {450.7, 600, 600, 450},
      {599.99, 600, 600, 599},
      {600, 600, 600, 600},
      {-0.01, 600, 600, -1},
      // Two device pixels to a CSS pixel: the second half of one is the next pixel.
      {0.49, 600, 1200, 0},
      {0.5, 600, 1200, 1},
      {450.5, 600, 1200, 901},
      {599.5, 600, 1200, 1199},
      // A ratio of 1.1: 663 pixels in 600 CSS pixels.
      {300, 600, 663, 331},
      // A canvas not shown, and points nowhere, are over no pixel of it.
      {10, 0, 600, -1},
      {Nan, 600, 600, -1},
      {1e300, 600, 600, std::numeric_limits<int>::max() / 2},
      {-1e300, 600, 600, -(std::numeric_limits<int>::max() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " of " << c.shown << " CSS pixels showing " << c.pixels);
    EXPECT_EQ(PixelUnder(c.offset, c.shown, c.pixels), c.pixel);
  }
}

TEST(WebPointer, OnlyAMouseCountsQuickPresses) {
  const struct {
    int detail;
    TPointer pointer;
    int count;
  } cases[] = {
      // A press the browser does not count is a single one.
      {0, TPointer::Mouse, 1},
      {1, TPointer::Mouse, 1},
      {2, TPointer::Mouse, 2},
      {3, TPointer::Mouse, 3},
      // Taps in quick succession are each a tap of their own.
      {0, TPointer::Touch, 1},
      {1, TPointer::Touch, 1},
      {2, TPointer::Touch, 1},
      {3, TPointer::Touch, 1},
      {2, TPointer::Pen, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "detail " << c.detail << ", pointer " << static_cast<int>(c.pointer));
    EXPECT_EQ(PressCount(c.detail, c.pointer), c.count);
  }
}

TEST(WebCanvas, PixelsBecomeOpaqueRgbaBytesOfThePartShown) {
  TBitmap bitmap(3, 2);
  bitmap.At(0, 0) = clRed;
  bitmap.At(1, 0) = clLime;
  bitmap.At(2, 0) = clYellow;
  bitmap.At(0, 1) = clBlack;
  bitmap.At(1, 1) = MakeColor(1, 2, 3);
  bitmap.At(2, 1) = clBtnFace;
  std::vector<std::uint8_t> rgba;
  ToRgba(bitmap, bitmap.Bounds(), rgba);
  EXPECT_EQ(rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 0, 255,  //
                                             0, 0, 0, 255, 1, 2, 3, 255, 240, 240, 240, 255}));
  // A part reaching past the bitmap is what lies on it.
  ToRgba(bitmap, {1, 1, 5, 9}, rgba);
  EXPECT_EQ(rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 240, 240, 240, 255}));
  ToRgba(bitmap, {3, 0, 4, 2}, rgba);
  EXPECT_TRUE(rgba.empty());
}

}  // namespace
