// The window-system side of the component-library stand-in.
//
// A backend connects to the display, shows the main form, presents image
// bitmaps, translates raw input into TImage::Click and TForm::KeyPress calls
// (through the shared rules of Input.h) and shows error boxes. The program's
// main chooses one and hands it to TApplication::Initialize:
//  - SdlBackend.h: SDL2, for Linux desktops (X11 and Wayland);
//  - Win32Backend.h: the Windows user interface;
//  - HeadlessBackend.h: no window at all, for tests.
// What both desktops must agree on (clicks, which keys count, the ppi rule,
// window placement, the visible part of an image) is decided in the portable
// core, not here.
#pragma once

#include <memory>
#include <string>

namespace vcl {

class TForm;

class TBackend {
 public:
  virtual ~TBackend() = default;

  // Connects to the display, before any form exists. Returns false, after
  // saying why on standard error (and nothing else), when there is none.
  virtual bool Open() = 0;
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

// The backend of the desktop this build is for (SDL on Linux, Win32 on
// Windows): the one the library vcl::window links in.
std::unique_ptr<TBackend> CreateWindowBackend();

}  // namespace vcl
