// The window-system side of the component-library stand-in.
//
// A backend shows the main form, presents image bitmaps, turns raw input into
// TImage::Click and TForm::KeyPress calls, and shows error boxes. The program
// links exactly one backend, which supplies CreateDefaultBackend: the SDL
// backend for the real programs, the headless one for unit tests.
#pragma once

#include <memory>
#include <string>

namespace vcl {

class TForm;

class TBackend {
 public:
  virtual ~TBackend() = default;

  // Shows `form` and runs its event loop until the window is closed. Returns
  // false, after saying why on standard error, when no window could be shown.
  virtual bool Run(TForm& form) = 0;
  // Shows the latest bitmaps of the form's images, if the form is on screen.
  virtual void Present(TForm& form) = 0;
  // Shows a modal error box and returns when it is dismissed; returns false
  // when no box could be shown.
  virtual bool ShowErrorBox(const std::string& caption, const std::string& text) = 0;
  // The screen's pixels per inch, which the user's text size sets; forms are
  // designed at 96 and scaled to it before their create event runs.
  virtual int ScreenPixelsPerInch() { return 96; }
};

std::unique_ptr<TBackend> CreateDefaultBackend();

}  // namespace vcl
