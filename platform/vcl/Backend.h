// The window-system side of the component-library stand-in.
//
// A backend translates between one window system and the application: it
// connects to the display, shows the main form in a window, presents the
// form's image bitmaps, shows error boxes, tells the screen's pixels per inch,
// and turns the system's input into TEvent values in the form's own pixels.
// It decides nothing: TApplication (Forms.h) runs the event loop, owns the
// console queue, and applies the rules every desktop shares (what is a
// click, which keys count, the ppi rule, what a close drops), so each rule is
// written once, in the portable core. The program's main chooses a backend
// and hands it to TApplication::Initialize:
//  - SdlBackend.h: SDL2, for Linux desktops (X11 and Wayland);
//  - Win32Backend.h: the Windows user interface;
//  - WebBackend.h: a canvas in a web page, for the web edition;
//  - HeadlessBackend.h: no window at all, scripted events, for tests.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "vcl/Graphics.h"
#include "vcl/Input.h"

namespace vcl {

class TForm;

// What a backend reports. Positions are in the form's client pixels: a
// backend on a scaled output converts from its logical pixels first.
struct TEvent {
  enum class TKind {
    // Nothing happened: the wait's time ran out, or Wake ended it.
    None,
    // The left button went down at (X, Y); Count is the press's number in a
    // run of quick presses (2: the second press of a double click).
    Press,
    // The left button came up at (X, Y), wherever the pointer is by then.
    Release,
    // A press can no longer become a click (the window lost the pointer).
    CancelPress,
    // A key press, or the text it made: Stroke.
    Key,
    // The user asked to close the main form's window.
    Close,
    // The window now shows on a screen of PixelsPerInch, as the system
    // reports it (moved to another monitor, or the user's text size changed).
    Rescale,
    // The display went away; Reason says so in the program's words.
    Lost,
  };

  TKind Kind = TKind::None;
  int X = 0, Y = 0, Count = 0;
  TKeyStroke Stroke;
  double PixelsPerInch = 0;
  std::string Reason;

  // An event of `kind`, at (x, y) for the pointer's.
  static TEvent Of(TKind kind, int x = 0, int y = 0, int count = 0) {
    TEvent event;
    event.Kind = kind;
    event.X = x;
    event.Y = y;
    event.Count = count;
    return event;
  }
  static TEvent KeyOf(TKeyStroke stroke) {
    TEvent event = Of(TKind::Key);
    event.Stroke = std::move(stroke);
    return event;
  }
  static TEvent RescaleTo(double pixelsPerInch) {
    TEvent event = Of(TKind::Rescale);
    event.PixelsPerInch = pixelsPerInch;
    return event;
  }
  static TEvent LostFor(std::string reason) {
    TEvent event = Of(TKind::Lost);
    event.Reason = std::move(reason);
    return event;
  }

  // Whether the event is the user's input to the form, which the
  // application drops while it takes none.
  bool IsInput() const {
    return Kind == TKind::Press || Kind == TKind::Release || Kind == TKind::CancelPress || Kind == TKind::Key;
  }
};

class TBackend {
 public:
  virtual ~TBackend() = default;

  // Connects to the display, before any form exists. Returns false, after
  // saying why on standard error (and nothing else), when there is none.
  virtual bool Open() = 0;
  // The screen's pixels per inch as the system reports them (the user's
  // text size; 0 when it says nothing). The application turns this into the
  // pixels per inch forms are scaled to (Screen.h).
  virtual double ScreenPixelsPerInch() = 0;
  // Where the form's client area can lie: the usable part of the screen its
  // window is on (or will open on), in the form's pixels, less the window's
  // frame where the system tells it.
  virtual TRect WorkArea(const TForm& form) = 0;
  // Shows `form` in a window of its client size, with its caption and border
  // icons, kept on the screen. Returns false, after saying why on standard
  // error, when no window could be shown.
  virtual bool Show(TForm& form) = 0;
  // Takes the form's window from the screen at once and for good: the
  // program is closing.
  virtual void Hide(TForm& form) = 0;
  // Shows the latest bitmaps of the form's images, if the form is on screen,
  // in a window of the form's client size now (it may have been scaled).
  // The backend also repaints them by itself whenever the system asks.
  virtual void Present(TForm& form) = 0;
  // Shows a modal error box at `pixelsPerInch` and returns when it is
  // dismissed or the main window was asked to close (whose Close event then
  // follows); returns false when no box could be shown. The form repaints
  // meanwhile; its input is the application's to drop.
  virtual bool ShowErrorBox(const std::string& caption, const std::string& text, int pixelsPerInch) = 0;
  // The next event, waiting for at most `timeout` ms (-1: no limit; 0: only
  // what has arrived). A None event when nothing came in time.
  virtual TEvent WaitEvent(int timeout) = 0;
  // Ends the WaitEvent that waits now, or the next one, at once. The one
  // call that may come from another thread (the console queue's writer).
  virtual void Wake() = 0;
};

// The backend of the desktop this build is for (SDL on Linux, Win32 on
// Windows): the one the library vcl::window links in.
std::unique_ptr<TBackend> CreateWindowBackend();

}  // namespace vcl
