// Image control, form and application of the component-library stand-in.
//
// These classes hold the state a form description sets, run the event loop
// and dispatch events to the program's handlers. They never talk to a window
// system: a backend (Backend.h) shows the form, reports the user's input and
// shows error boxes. The application runs every handler through
// TApplication::Dispatch, which runs it with floating-point faults unmasked
// and reports any runtime error it raises instead of letting it escape into
// the event loop; the controls themselves only run their handlers.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rtl/ConsoleQueue.h"
#include "vcl/Backend.h"
#include "vcl/Events.h"
#include "vcl/Graphics.h"
#include "vcl/Input.h"
#include "vcl/Screen.h"

namespace vcl {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using enum TBorderIcon;
using TBorderIcons = std::set<TBorderIcon>;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
using enum TFormBorderStyle;

class TImage : public TObject {
 public:
  int Left = 0, Top = 0, Width = 105, Height = 105;
  TNotifyEvent OnClick;

  // The canvas of a bitmap that is created at the control's size on first
  // use and kept afterwards, so every drawing persists.
  TCanvas& Canvas();
  // The bitmap behind the canvas; null before the canvas was first used.
  const TBitmap* Picture() const { return FBitmap.get(); }

  // Where the control lies on the form, in client coordinates.
  TRect BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
  // True when the client point (x, y) of the form lies on the image.
  bool Contains(int x, int y) const { return BoundsRect().Contains(x, y); }
  // The part of the form the picture shows, in client coordinates: the
  // control shows the top left of a picture larger than itself. Empty
  // before the canvas was first used.
  TRect VisiblePart() const;

  // A completed left click over the image: runs OnClick, if set.
  void Click();

  // Takes the bounds a rescaled form gives it. A bitmap already drawn on
  // takes the new size too, its drawing unchanged pixel for pixel and kept
  // about the centre (cut where the image became smaller, white around it
  // where larger): a picture drawn from the control's size, centred as the
  // viewer's is, shows whole and sharp at once, and the next drawing fills
  // the new size.
  void Rescale(const TRect& bounds);

 private:
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TCanvas> FCanvas;
};

class TForm : public TObject {
 public:
  virtual ~TForm() = default;

  int Left = 0, Top = 0;
  int ClientWidth = 0, ClientHeight = 0;
  std::string Caption;
  TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormBorderStyle BorderStyle = bsSizeable;
  TColor Color = clBtnFace;
  int PixelsPerInch = DesignPixelsPerInch;
  TNotifyEvent OnCreate;
  TKeyPressEvent OnKeyPress;

  // The image controls of the form, in creation order; a backend presents
  // their bitmaps and routes clicks to them.
  const std::vector<TImage*>& Images() const { return FImages; }
  // The topmost image at a client point (later images lie above earlier
  // ones), or null.
  TImage* ImageAt(int x, int y) const;
  // Where the form asks its window to lie: its top left (the frame's, where
  // the system draws one) at (Left, Top), the client area's size.
  TRect WindowRect() const { return {Left, Top, Left + ClientWidth, Top + ClientHeight}; }

  // A character that the window received: runs OnKeyPress, if set.
  void KeyPress(char key);
  // Runs OnCreate, if set; TApplication::CreateForm dispatches it once the
  // form and its global reference exist.
  void DoCreate();
  // Scales every size and position of the form and of its images from their
  // designed values by screenPixelsPerInch / the designed PixelsPerInch
  // (TRect::Scaled: rounded as MulDiv rounds), and makes PixelsPerInch the
  // screen's. The
  // designed values are those the form has at its first scaling; every later
  // one (a window moved to a monitor of another DPI) starts from them again,
  // so roundings never add up and a form back at a DPI has exactly the sizes
  // it had there before. An image whose canvas is already in use keeps its
  // drawing (TImage::Rescale). TApplication::CreateForm calls it before the
  // create event.
  void ScaleToScreen(int screenPixelsPerInch);
  // The pixels per inch, at most `wanted`, at which the form's client area
  // as designed fits `area` (FittingPixelsPerInch of Screen.h).
  int FittingPixelsPerInch(int wanted, const TRect& area) const;

 protected:
  // Registers an image control owned by the derived form.
  void AddImage(TImage& image) { FImages.push_back(&image); }

 private:
  std::vector<TImage*> FImages;

  // ---- Rescaling: what ScaleToScreen scales from.
  struct TDesign {
    int PixelsPerInch;
    // The form's WindowRect and its images' BoundsRect.
    TRect Window;
    std::vector<TRect> Images;
  };
  // Empty until the first scaling.
  std::optional<TDesign> FDesign;
};

class TBackend;

// The application: it owns the forms, the backend that shows them and the
// console queue the program's reports go through, and it runs the event
// loop. The loop's policy is decided here, once for every backend:
//  - input is taken only while the console keeps up: past the queue's bound
//    clicks and keys are dropped, so memory stays bounded however long the
//    console stalls;
//  - a report that failed between handlers is shown as any handler's error;
//  - a report that could not be written, at any time, makes the write's
//    error number the exit code, as a console program's failed write does;
//  - a close takes effect at once: input that came before it is dropped,
//    the window goes, and the program ends once the console has taken every
//    report (or says the reports are lost, with their error as exit code);
//  - input given while an error box was up does not count;
//  - a display that goes away ends the program with exit code 1.
class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Shown as the caption of error boxes: the executable's name without its
  // folder, cut at its first ".", lower-cased after its first character.
  std::string Title;

  // Hands the application the backend that shows its forms (the program's
  // main chooses it), opens the display and puts the console queue in place
  // of standard output: over `console`, or the system's standard output
  // when null. When the display cannot be opened the backend has said why
  // and the program ends with exit code 1, before any form exists.
  void Initialize(std::unique_ptr<TBackend> backend, std::unique_ptr<rtl::TConsoleSink> console = nullptr);

  // Creates the form, stores it in `reference` before its create event runs,
  // and makes the first form created the main form.
  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>();
    reference = form.get();
    AdoptForm(std::move(form));
  }

  // Shows the main form and runs the event loop until it is closed, then
  // waits until the console has taken every report. ExitCode then says how
  // the program ends.
  void Run();

  // Runs one event handler. A runtime error it raises (an I/O failure, a
  // range error or a floating-point fault) abandons it and is reported by
  // ShowException; the caller goes on as if the handler had returned.
  void Dispatch(const std::function<void()>& handler);

  // Reports an error message in the error box (caption Title, a full stop
  // added when missing) and on standard error.
  void ShowException(const std::string& message);

  // What the program's main returns once Run is done: 0, 1 when no window
  // could be shown or the display went away, or the error number of the
  // last report the console could not take.
  int ExitCode() const { return FExitCode; }

 private:
  void AdoptForm(std::unique_ptr<TForm> form);
  TBackend& Backend();
  // The pixels per inch of the screen, by the shared rule.
  int ScreenPixelsPerInch();
  // Writes what the console takes now; a failure is shown as an error.
  void DrainConsole();
  // The next event to handle: what waits first, after a look at what has
  // arrived meanwhile, so that a close overtakes the input before it. A
  // None event when nothing came in time.
  TEvent NextEvent();
  void Handle(const TEvent& event);
  void Close();

  std::unique_ptr<TBackend> FBackend;
  std::unique_ptr<rtl::TConsoleQueue> FConsole;
  std::ostream FOutput{nullptr};
  // The application owns every form it created until the program ends.
  std::vector<std::unique_ptr<TForm>> FForms;
  TForm* FMainForm = nullptr;
  // What the backend reported and the loop has not handled yet.
  TEventQueue FEvents;
  TClickTracker FClicks;
  bool FShown = false, FClosing = false, FPresentDue = false;
  int FExitCode = 0;
  // The error number of the last report the console could not take.
  int FWriteError = 0;
};

// The program's application object. Tests point it at an application of
// their own for a fresh start.
extern TApplication* Application;

// Makes the application title from a program path ("/x/lensview.exe" gives
// "Lensview").
std::string TitleFromPath(const std::string& path);

}  // namespace vcl
