#include "vcl/Input.h"

#include "vcl/Forms.h"

namespace vcl {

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
