// The rules every backend follows, decided once in the portable core: what
// enters the event queue, what is a click, which key presses type a
// character, the screen's pixels per inch, where a window may lie, and what
// part of an image shows.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DesignedForm.h"
#include "TestSupport.h"
#include "vcl/Events.h"
#include "vcl/Forms.h"
#include "vcl/Input.h"
#include "vcl/Screen.h"

namespace {

using namespace vcl;

// Two images, the second over part of the first.
class TTwoImages : public TForm {
 public:
  TTwoImages() {
    AddImage(Under);
    AddImage(Over);
    ClientWidth = 30;
    ClientHeight = 20;
    Under.Width = 20;
    Under.Height = 10;
    Over.Left = 10;
    Over.Width = 10;
    Over.Height = 5;
    Under.OnClick = [this](TObject*) { Clicked += 'U'; };
    Over.OnClick = [this](TObject*) { Clicked += 'O'; };
  }
  TImage Under, Over;
  std::string Clicked;
};

TEST(Clicks, ArePressAndReleaseOverTheSameImageButNotTheSecondPressOfADoubleClick) {
  struct TEvent {
    char what;  // 'p' press, 'r' release, 'c' cancel
    int x, y, count;
  };
  const struct {
    const char* name;
    std::vector<TEvent> events;
    const char* clicked;
  } cases[] = {
      {"press and release", {{'p', 2, 2, 1}, {'r', 3, 3, 0}}, "U"},
      {"on the image above", {{'p', 12, 2, 1}, {'r', 12, 2, 0}}, "O"},
      {"release over another image", {{'p', 12, 2, 1}, {'r', 2, 2, 0}}, ""},
      {"release over the pressed image where another lies above it", {{'p', 2, 2, 1}, {'r', 12, 2, 0}}, "U"},
      {"release off the image", {{'p', 2, 2, 1}, {'r', 2, 15, 0}}, ""},
      {"press off any image", {{'p', 25, 15, 1}, {'r', 2, 2, 0}}, ""},
      {"a release without its press", {{'r', 2, 2, 0}}, ""},
      {"double click", {{'p', 2, 2, 1}, {'r', 2, 2, 0}, {'p', 2, 2, 2}, {'r', 2, 2, 0}}, "U"},
      {"triple click", {{'p', 2, 2, 1}, {'r', 2, 2, 0}, {'p', 2, 2, 2}, {'r', 2, 2, 0}, {'p', 2, 2, 3}, {'r', 2, 2, 0}},
       "UU"},
      {"a press forgotten", {{'p', 2, 2, 1}, {'c', 0, 0, 0}, {'r', 2, 2, 0}}, ""},
      {"one release, one click", {{'p', 2, 2, 1}, {'r', 2, 2, 0}, {'r', 2, 2, 0}}, "U"},
  };
  for (const auto& c : cases) {
    TTwoImages form;
    TClickTracker clicks;
    for (const TEvent& e : c.events) {
      if (e.what == 'p') clicks.Press(form, e.x, e.y, e.count);
      if (e.what == 'c') clicks.Cancel();
      if (e.what == 'r')
        if (TImage* image = clicks.Release(e.x, e.y)) image->Click();
    }
    EXPECT_EQ(form.Clicked, c.clicked) << c.name;
  }
}

// Scaled outputs report the pointer in logical pixels: a press and release
// there lands on the form pixel the scale makes of it.
TEST(Clicks, InLogicalPixelsLandOnTheFormPixelsTheScaleMakesOfThem) {
  const struct {
    int scale, x, y;
    const char* clicked;
  } cases[] = {
      {1, 5, 2, "U"},   {2, 5, 2, "O"},   {2, 4, 2, "U"},  {2, 9, 4, "U"},
      {2, 10, 4, ""},   {2, 9, 5, ""},    {3, 3, 1, "U"},  {3, 4, 1, "O"},
      {2, -1, 2, ""},   {1, 19, 9, "U"},
  };
  for (const auto& c : cases) {
    TTwoImages form;
    TClickTracker clicks;
    clicks.Press(form, PixelAt(c.x, c.scale), PixelAt(c.y, c.scale), 1);
    if (TImage* image = clicks.Release(PixelAt(c.x, c.scale), PixelAt(c.y, c.scale))) image->Click();
    EXPECT_EQ(form.Clicked, c.clicked) << "scale " << c.scale << " at " << c.x << "," << c.y;
  }
}

// What enters the application's event queue, written as letters: n none,
// p press, r release, c cancelled press, k key, C close, s rescale, L lost
// display; "-" refuses input from there on, "+" takes it again.
TEST(EventQueue, DropsTheInputACloseOvertakesAndInputWhileRefused) {
  // The letters in the order of TEvent::TKind.
  const std::string letters = "nprckCsL";
  const struct {
    const char* name;
    std::string pushed, waiting;
  } cases[] = {
      {"input and the rest, in order", "prcks", "prcks"},
      {"a close drops the input before it", "pkrsC", "sC"},
      {"input after a close stays", "kCk", "Ck"},
      {"a lost display drops it too", "kpLr", "Lr"},
      {"none is no event", "nkn", "k"},
      {"refused input is dropped, waiting or coming", "k-ps+r", "sr"},
  };
  for (const auto& c : cases) {
    TEventQueue queue;
    for (const char letter : c.pushed) {
      if (letter == '-')
        queue.RefuseInput();
      else if (letter == '+')
        queue.TakeInput();
      else
        queue.Push(TEvent::Of(static_cast<TEvent::TKind>(letters.find(letter))));
    }
    std::string waiting;
    while (!queue.Empty()) waiting += letters[static_cast<std::size_t>(queue.Pop().Kind)];
    EXPECT_EQ(waiting, c.waiting) << c.name;
  }
}

// A backend takes no more of its system's events once the queue is full.
TEST(EventQueue, IsFullAtItsLookAhead) {
  TEventQueue queue;
  for (std::size_t k = 0; k + 1 < TEventQueue::LookAhead; ++k) queue.Push(TEvent::Of(TEvent::TKind::Key));
  EXPECT_FALSE(queue.Full());
  queue.Push(TEvent::Of(TEvent::TKind::Key));
  EXPECT_TRUE(queue.Full());
  queue.Pop();
  EXPECT_FALSE(queue.Full());
  EXPECT_EQ(TEventQueue().Pop().Kind, TEvent::TKind::None) << "an empty queue gives no event";
}

TEST(Keys, CountWhenTheyTypeACharacter) {
  const struct {
    const char* name;
    TKeyStroke stroke;
    char character;
  } cases[] = {
      {"a letter's text", {TKey::Other, 0, "a", false, false}, 'a'},
      {"an AltGr character's text (first byte)", {TKey::Other, 0, "\xE2\x82\xAC", false, false}, '\xE2'},
      {"Enter", {TKey::Enter, 0, "", false, false}, '\r'},
      {"Ctrl+Enter", {TKey::Enter, 0, "", false, true}, '\r'},
      {"Escape", {TKey::Escape, 0, "", false, false}, '\x1B'},
      {"Backspace", {TKey::Backspace, 0, "", false, false}, '\b'},
      {"Ctrl+A", {TKey::Letter, 'a', "", false, true}, '\x01'},
      {"Ctrl+I, Tab's character", {TKey::Letter, 'i', "", false, true}, '\t'},
      {"Ctrl+I as a system's text", {TKey::Other, 0, "\t", false, false}, '\t'},
      {"a letter's key without Ctrl (its text counts)", {TKey::Letter, 'a', "", false, false}, 0},
      {"Tab", {TKey::Tab, 0, "\t", false, false}, 0},
      {"Ctrl+Tab", {TKey::Tab, 0, "", false, true}, 0},
      {"Alt+x", {TKey::Other, 0, "x", true, false}, 0},
      {"Alt+Enter", {TKey::Enter, 0, "", true, false}, 0},
      {"Alt+Ctrl+A", {TKey::Letter, 'a', "", true, true}, 0},
      {"Ctrl+1's text", {TKey::Other, 0, "1", false, true}, 0},
      {"a key without text", {TKey::Other, 0, "", false, false}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCharacter(c.stroke), c.character) << c.name;
}

TEST(Screen, PixelsPerInchAreTheSystemsBetween96And480) {
  const struct {
    double reported;
    int used;
  } cases[] = {{0, 96}, {-1, 96}, {72, 96}, {95.9, 96}, {96, 96}, {120, 120}, {143.6, 144},
               {144, 144}, {479.4, 479}, {480, 480}, {481, 480}, {1e9, 480}};
  for (const auto& c : cases) EXPECT_EQ(ScreenPixelsPerInchFrom(c.reported), c.used) << c.reported;
  EXPECT_EQ(ScreenPixelsPerInchFrom(std::numeric_limits<double>::quiet_NaN()), 96);
}

// A window of fixed size larger than the screen could not be used: the form
// is scaled up at most as far as its client area fits the work area.
TEST(Screen, AFormIsScaledUpAtMostAsFarAsItFits) {
  testsupport::TDesignedForm form;
  const struct {
    int wanted, areaWidth, areaHeight, used;
  } cases[] = {
      {144, 1024, 768, 144},   // 903 x 602 fits
      {192, 1024, 768, 163},   // 1022 x 681; at 164 it would be 1028 wide
      {480, 1024, 768, 163},   //
      {288, 1920, 1080, 258},  // 1618 x 1078; at 259 it would be 1082 high
      {192, 1920, 1050, 192},  // 1204 x 802 fits
      {96, 1204, 802, 96},     // the design
      {120, 600, 400, 96},     // not even the design fits: it is kept
      {192, 1204, 802, 192},   // exactly
      {192, 1203, 802, 191},   // one pixel short
  };
  for (const auto& c : cases)
    EXPECT_EQ(form.FittingPixelsPerInch(c.wanted, {0, 30, c.areaWidth, 30 + c.areaHeight}), c.used)
        << c.wanted << " on " << c.areaWidth << " x " << c.areaHeight;
  // Once scaled, the form still fits from its design.
  form.ScaleToScreen(144);
  EXPECT_EQ(form.FittingPixelsPerInch(192, {0, 0, 1024, 768}), 163);
}

TEST(Rect, KeptInsideIsMovedJustEnoughToLieInTheArea) {
  const TRect area{0, 30, 1280, 1024};
  const struct {
    TRect rect, kept;
  } cases[] = {
      {{463, 183, 1065, 584}, {463, 183, 1065, 584}},    // fits
      {{1000, 700, 1602, 1101}, {678, 623, 1280, 1024}},  // beyond the right and bottom
      {{-50, 0, 552, 401}, {0, 30, 602, 431}},            // before the left, above the top (a panel)
      {{10, 10, 2010, 1110}, {0, 30, 2000, 1130}},        // larger than the area: its top left shows
      {{0, 30, 1280, 994}, {0, 30, 1280, 994}},           // exactly as wide
  };
  for (const auto& c : cases) EXPECT_EQ(c.rect.KeptInside(area), c.kept) << c.rect;
}

TEST(Rect, CentredOnPutsItsCentreOnTheOthers) {
  const struct {
    TRect rect, other, centred;
  } cases[] = {
      {{0, 0, 260, 116}, {463, 183, 1065, 584}, {634, 325, 894, 441}},  // a box over a form
      {{0, 0, 261, 117}, {0, 0, 10, 10}, {-125, -53, 136, 64}},         // odd sizes round down
      {{5, 5, 15, 15}, {0, 0, 10, 10}, {0, 0, 10, 10}},                 // the same size: on it
      {{0, 0, 4, 4}, {}, {-2, -2, 2, 2}},                               // an empty one's corner
  };
  for (const auto& c : cases) EXPECT_EQ(c.rect.CentredOn(c.other), c.centred) << c.rect << " on " << c.other;
}

// The top left and the size are scaled each, so a size never depends on
// where the rectangle lies.
TEST(Rect, ScaledScalesItsTopLeftAndItsSizeAsMulDivRounds) {
  const struct {
    TRect rect;
    int numerator, denominator;
    TRect scaled;
  } cases[] = {
      {{463, 183, 1065, 584}, 144, 96, {695, 275, 1598, 877}},  // 694.5, 274.5; 903 x 601.5
      {{10, 7, 610, 407}, 97, 96, {10, 7, 616, 411}},
      {{1, 1, 2, 2}, 3, 2, {2, 2, 4, 4}},                       // 1.5 each: the right edge is not 3
      {{-3, -1, 1, 1}, 1, 2, {-2, -1, 0, 0}},                   // -1.5 and -0.5 away from zero
      {{0, 0, 1920, 1080}, 2, 1, {0, 0, 3840, 2160}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.rect.Scaled(c.numerator, c.denominator), c.scaled)
        << c.rect << " by " << c.numerator << "/" << c.denominator;
}

// The control shows the top left of a larger picture, and all of a smaller
// one; nothing before its canvas is in use.
TEST(Images, ShowTheTopLeftOfALargerPicture) {
  TTwoImages form;
  const TRect none = form.Over.VisiblePart();
  EXPECT_EQ(none.Left, none.Right);
  form.Over.Canvas();  // 10 x 5 at (10, 0)
  const struct {
    int width, height;
    TRect part;
  } cases[] = {
      {10, 5, {10, 0, 20, 5}},  // as large as the picture
      {6, 8, {10, 0, 16, 5}},   // narrower, taller
      {12, 3, {10, 0, 20, 3}},  // wider, lower
      {0, 5, {10, 0, 10, 0}},   // no room at all
  };
  for (const auto& c : cases) {
    form.Over.Width = c.width;
    form.Over.Height = c.height;
    const TRect part = form.Over.VisiblePart();
    EXPECT_EQ(part.Left, c.part.Left) << c.width << "x" << c.height;
    EXPECT_EQ(part.Top, c.part.Top) << c.width << "x" << c.height;
    EXPECT_EQ(part.Right, c.part.Right) << c.width << "x" << c.height;
    EXPECT_EQ(part.Bottom, c.part.Bottom) << c.width << "x" << c.height;
  }
}

}  // namespace
