// What counts as a click and which key presses type a character: the rules
// every backend follows, so the desktops agree. A backend translates its
// system's events into these calls and leaves the deciding to them.
#pragma once

#include <string>

namespace vcl {

class TForm;
class TImage;

// A click is the left button pressed and released over the same image. The
// second press of a double click is not a click; a third is one again.
class TClickTracker {
 public:
  // A left press at client point (x, y); `pressCount` is the press's number
  // in a run of quick presses (1 for a single press, 2 for a double click).
  void Press(const TForm& form, int x, int y, int pressCount);
  // The left release at (x, y): returns the image clicked, or null.
  TImage* Release(int x, int y);
  // Forgets a press that can no longer become a click.
  void Cancel() { FPressed = nullptr; }

 private:
  TImage* FPressed = nullptr;
};

// The form pixel under the pointer at logical coordinate `logical` (x or
// y) on an output of `scale` buffer pixels per logical pixel, as Wayland
// reports pointers on scaled outputs: the first of the pixels it covers.
constexpr int PixelAt(int logical, int scale) { return logical * scale; }

enum class TKey { Other, Enter, Escape, Backspace, Tab, Letter };

// One key press, or the text it made, as a backend reports it.
struct TKeyStroke {
  TKey Key = TKey::Other;
  // For TKey::Letter: the letter's lower-case ASCII character.
  char Letter = 0;
  // The UTF-8 text the press made, where the system reports it.
  std::string Text;
  bool Alt = false, Ctrl = false;
};

// The character a key press gives the form's KeyPress, or 0 when it counts
// for nothing. Characters count (AltGr ones too, which the backend reports
// without Alt), and so do Enter, Escape, Backspace and Ctrl with a letter
// (its control character). Tab, Alt combinations, Ctrl with anything but a
// letter and keys without text do not. The handler takes one character: the
// first byte of the text stands for it.
char KeyCharacter(const TKeyStroke& stroke);

}  // namespace vcl
