// The error box's picture: compared with the pictures in tests/pictures, and
// how it follows the screen's pixels per inch. Writes what it painted to
// LENS_PNG_DIR when that is set (how the pictures were made, and looked at).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PngWriter.h"
#include "TestSupport.h"
#include "vcl/ErrorBox.h"
#include "vcl/Screen.h"
#include "vcl/Text.h"

namespace {

using namespace vcl;

constexpr TColor Sign = 0x2311E8, ButtonFrame = 0xD77800, ButtonFace = 0xE1E1E1, Held = 0xF7E4CC;

TEST(ErrorBox, LooksAsItsPictureAtEveryPixel) {
  const struct {
    const char* name;
    const char* text;
    int ppi;
    bool pressed;
  } cases[] = {
      {"errorbox-96", "I/O error 32.", 96, false},
      {"errorbox-144", "I/O error 32.", 144, false},
      {"errorbox-96-held", "I/O error 32.", 96, true},
      // Wrapped at spaces; beyond ASCII; a control character as "?".
      {"errorbox-96-long",
       "Größe ≠ Maß: a message long enough to be wrapped at its spaces, in a second line\tand more.", 96, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TErrorBox box(c.text, c.ppi);
    const TBitmap& got = box.Paint(c.pressed);
    pngfile::MaybeWrite(got, c.name);
    TBitmap want;
    ASSERT_TRUE(pngfile::ReadPng(std::string(LENS_PICTURES) + "/" + c.name + ".png", want));
    EXPECT_TRUE(testsupport::SamePicture(got, want));
  }
}

// The positions the end-to-end test reads off a screenshot: at 96 pixels
// per inch as they are designed, at 144 1.5 times as far from the box's
// edges or its middle.
TEST(ErrorBox, ScalesEveryPartByThePixelsPerInch) {
  const struct {
    int ppi;
    bool pressed;
    int width, height;
    TColor face;
  } cases[] = {
      {96, false, 260, 116, ButtonFace},
      {144, true, 390, 174, Held},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ppi);
    TErrorBox box("I/O error 32.", c.ppi);
    EXPECT_EQ(box.Width(), c.width);
    EXPECT_EQ(box.Height(), c.height);
    const TBitmap& picture = box.Paint(c.pressed);
    const int w = picture.Width(), h = picture.Height();
    const auto at = [&c](int designed) { return MulDiv(designed, c.ppi, DesignPixelsPerInch); };
    EXPECT_EQ(picture.At(at(28), h / 2 - at(30)), Sign);
    EXPECT_EQ(picture.At(at(36), h / 2 - at(22)), clWhite);
    EXPECT_EQ(picture.At(w - at(88), h - at(22)), ButtonFrame);
    EXPECT_EQ(picture.At(w - at(70), h - at(30)), c.face);
    EXPECT_TRUE(box.OnButton(w - at(88), h - at(22)));
    EXPECT_FALSE(box.OnButton(w - at(88) - 1, h - at(22)));
  }
  // Text too: the same line is half as wide again.
  const int narrow = TTextFont(12).TextWidth("I/O error 32."), wide = TTextFont(18).TextWidth("I/O error 32.");
  EXPECT_NEAR(wide, narrow * 1.5, 2);
}

TEST(Text, DecodesUtf8AndReplacesWhatIsNotUtf8) {
  const struct {
    std::string text;
    std::u32string characters;
  } cases[] = {
      {"a\xC3\xB6\xE2\x89\xA0\xF0\x9F\x98\x80", U"a\u00F6\u2260\U0001F600"},
      {"\xC3", U"\uFFFD"},                  // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},        // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\x80x", U"\uFFFDx"},                // a lone continuation byte
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
  };
  for (const auto& c : cases) {
    std::u32string got;
    for (std::size_t pos = 0; pos < c.text.size();) got += NextCharacter(c.text, pos);
    EXPECT_EQ(got, c.characters) << c.text;
  }
}

TEST(Text, WrapsAtTheLastSpaceThatFitsAndKeepsLineEnds) {
  const TTextFont font(12);
  const int width = font.TextWidth("aaaa bbbb");
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaaa bbbb cccc", {"aaaa bbbb", "cccc"}},
      {"aaaa\r\nbbbb", {"aaaa", "bbbb"}},
      {"a\tb", {"a?b"}},
      {"\xC3\xB6\xC3\xB6", {"\xC3\xB6\xC3\xB6"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapText(c.text, font, width), c.lines) << c.text;
  }
  // A word longer than a line is cut where the line is full.
  const std::string word(30, 'a');
  const std::vector<std::string> cut = WrapText(word, font, width);
  ASSERT_GE(cut.size(), 2u);
  std::string joined;
  for (const std::string& line : cut) {
    EXPECT_LE(font.TextWidth(line), width);
    joined += line;
  }
  EXPECT_EQ(joined, word);
}

// The box follows the form's pixels per inch as far as it fits the screen,
// so its button can always be reached.
TEST(ErrorBox, IsScaledUpAtMostAsFarAsItFitsTheScreen) {
  const std::string text = "I/O error 32.";
  const auto fits = [&](int ppi, const TRect& area) {
    const TErrorBox box(text, ppi);
    return box.Width() <= area.Width() && box.Height() <= area.Height();
  };
  const struct {
    int wanted, width, height;
  } cases[] = {{480, 1024, 768}, {480, 640, 480}, {192, 1920, 1080}, {144, 400, 300}, {120, 100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.wanted) + " on " + std::to_string(c.width) + " x " + std::to_string(c.height));
    const TRect area{0, 0, c.width, c.height};
    const int used = ErrorBoxPixelsPerInch(text, c.wanted, area);
    EXPECT_LE(used, c.wanted);
    EXPECT_GE(used, 96);
    if (used > 96) {
      EXPECT_TRUE(fits(used, area));
    }
    if (used < c.wanted) {
      EXPECT_FALSE(fits(used + 1, area)) << "it would fit at " << used + 1;
    }
  }
  EXPECT_EQ(ErrorBoxPixelsPerInch(text, 480, {0, 0, 1 << 20, 1 << 20}), 480);
  EXPECT_EQ(ErrorBoxPixelsPerInch(text, 480, {0, 0, 100, 100}), 96) << "the design when nothing fits";
}

}  // namespace
