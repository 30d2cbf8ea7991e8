#include "vcl/Input.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "vcl/Forms.h"

namespace vcl {

namespace {

// The desktop's double click: at most this long between presses, at most
// this far from the first press of the run.
constexpr std::uint32_t DoubleClickTime = 500;
constexpr int DoubleClickRadius = 32;
// Above it the count would mean nothing more.
constexpr int MostPresses = 255;
// Repeats a second: a system's larger rate is taken as this, so no count
// can overflow and a held key cannot flood the queue faster than a
// millisecond's clock can tell.
constexpr int MostRepeats = 1000;

}  // namespace

int PixelAtFixed(std::int32_t fixed, int scale) {
  const std::int64_t scaled = static_cast<std::int64_t>(fixed) * scale;
  // Rounded down, also left of the surface, where a division would round up.
  return static_cast<int>(scaled >= 0 ? scaled / 256 : -((-scaled + 255) / 256));
}

int TPressCounter::Press(std::uint32_t time, int x, int y) {
  // Unsigned, so a clock that wrapped between the presses still gives their
  // distance.
  if (FCount == 0 || time - FTime >= DoubleClickTime || std::abs(x - FX) > DoubleClickRadius ||
      std::abs(y - FY) > DoubleClickRadius) {
    FCount = 0;
    FX = x;
    FY = y;
  }
  FTime = time;
  if (FCount < MostPresses) ++FCount;
  return FCount;
}

std::int64_t TKeyRepeat::Due(std::int64_t held) const {
  const std::int64_t rate = std::min(Rate, MostRepeats), delay = std::max(Delay, 0);
  if (rate <= 0 || held < delay) return 0;
  return 1 + (held - delay) * rate / 1000;
}

int TKeyRepeat::NextIn(std::int64_t held) const {
  const std::int64_t rate = std::min(Rate, MostRepeats), delay = std::max(Delay, 0);
  if (rate <= 0) return -1;
  if (held < delay) return static_cast<int>(std::min<std::int64_t>(delay - held, INT32_MAX));
  // The first whole millisecond at which one more is due.
  const std::int64_t next = delay + (Due(held) * 1000 + rate - 1) / rate;
  return static_cast<int>(next - held);
}

void TClickTracker::Press(const TForm& form, int x, int y, int pressCount) {
  FPressed = pressCount % 2 == 1 ? form.ImageAt(x, y) : nullptr;
}

TImage* TClickTracker::Release(int x, int y) {
  TImage* pressed = FPressed;
  FPressed = nullptr;
  return pressed != nullptr && pressed->Contains(x, y) ? pressed : nullptr;
}

char KeyCharacter(const TKeyStroke& stroke) {
  // Alt combinations are menu commands on the desktop, never characters.
  if (stroke.Alt) return 0;
  switch (stroke.Key) {
    case TKey::Enter:
      return '\r';
    case TKey::Escape:
      return '\x1B';
    case TKey::Backspace:
      return '\b';
    case TKey::Tab:
      // Tab moves the focus on the desktop.
      return 0;
    case TKey::Letter:
      if (stroke.Ctrl && stroke.Letter >= 'a' && stroke.Letter <= 'z') return static_cast<char>(stroke.Letter & 0x1F);
      break;
    case TKey::Other:
      break;
  }
  // Ctrl with a digit or a sign makes text on some systems but no character
  // on the desktop.
  if (stroke.Ctrl || stroke.Text.empty()) return 0;
  return stroke.Text[0];
}

}  // namespace vcl
