// The window-system side of the component-library stand-in.
//
// A backend translates between one window system and the application: it
// connects to the display, shows the main form in a window, presents the
// form's image bitmaps, shows error boxes, tells the screen's pixels per inch,
// and turns the system's input into TEvent values in the form's own pixels,
// which it pushes into the application's event queue (Events.h). It decides
// nothing: TApplication (Forms.h) runs the event loop, owns the console
// queue and the event queue, and applies the rules every desktop shares
// (what is a click, which keys count, the ppi rule, what a close drops), so
// each rule is written once, in the portable core. The program's main
// chooses a backend and hands it to TApplication::Initialize:
//  - SdlBackend.h: SDL2, for Linux desktops (X11 and Wayland);
//  - Win32Backend.h: the Windows user interface;
//  - WebBackend.h: a canvas in a web page, for the web edition;
//  - HeadlessBackend.h: no window at all, scripted events, for tests.
#pragma once

#include <memory>
#include <string>

#include "vcl/Events.h"
#include "vcl/Graphics.h"

namespace vcl {

class TForm;

class TBackend {
 public:
  virtual ~TBackend() = default;

  // Connects to the display, before any form exists, and from then on
  // pushes what it translates into `events`, the application's queue, which
  // outlives it. Returns false, after saying why on standard error (and
  // nothing else), when there is no display.
  virtual bool Open(TEventQueue& events) = 0;
  // The screen's pixels per inch as the system reports them (the user's
  // text size; 0 when it says nothing). The application turns this into the
  // pixels per inch forms are scaled to (Screen.h).
  virtual double ScreenPixelsPerInch() = 0;
  // Where the form's window can lie, in the form's pixels: the usable part
  // of the screen it is on (or will open on), less the size of the window's
  // frame where the system tells it. A window whose top left (its frame's)
  // and client size make a rectangle inside this one lies wholly in the
  // usable part; the client area can be as large as this.
  virtual TRect WorkArea(const TForm& form) = 0;
  // Shows `form` in a window with its caption and border icons, whose top
  // left (its frame's, where the system draws one) and client size are
  // `place`'s: the application chose it inside WorkArea. Returns false,
  // after saying why on standard error, when no window could be shown.
  virtual bool Show(TForm& form, const TRect& place) = 0;
  // Takes the form's window from the screen at once and for good: the
  // program is closing.
  virtual void Hide(TForm& form) = 0;
  // Shows the latest bitmaps of the form's images, if the form is on screen,
  // in a window of the form's client size now (it may have been scaled).
  // The backend also repaints them by itself whenever the system asks.
  virtual void Present(TForm& form) = 0;
  // Shows a modal error box at `pixelsPerInch` and returns when it is
  // dismissed or the main window was asked to close (its Close event is
  // pushed); returns false when no box could be shown. The form repaints
  // meanwhile; its input is the application's to drop.
  virtual bool ShowErrorBox(const std::string& caption, const std::string& text, int pixelsPerInch) = 0;
  // Pushes what the system has delivered, until the queue is full; while
  // the queue is empty, waits for more, for at most `timeout` ms (-1: no
  // limit; 0: no wait). Returns once the queue holds an event, the time ran
  // out, or Wake was called.
  virtual void WaitEvent(int timeout) = 0;
  // Ends the WaitEvent that waits now, or the next one, at once. The one
  // call that may come from another thread (the console queue's writer).
  virtual void Wake() = 0;
};

// The backend of the system this build is for (SDL on Linux, Win32 on
// Windows, the page in the web build): the one the library vcl::window
// links in.
std::unique_ptr<TBackend> CreateWindowBackend();

}  // namespace vcl
