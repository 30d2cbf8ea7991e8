// Image control, form and application of the component-library stand-in.
//
// These classes hold the state a form description sets and dispatch events
// to the program's handlers. They never talk to a window system: a backend
// (Backend.h) shows the form, turns raw input into clicks and key presses and
// shows error boxes. Every handler runs through TApplication::Dispatch, which
// runs it with floating-point faults unmasked and reports any runtime error
// it raises instead of letting it escape into the event loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vcl/Graphics.h"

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

  // True when the client point (x, y) of the form lies on the image.
  bool Contains(int x, int y) const;
  // The part of the form the picture shows, in client coordinates: the
  // control shows the top left of a picture larger than itself. Empty
  // (Left == Right) before the canvas was first used.
  TRect VisiblePart() const;

  // Called by a backend for a completed left click over the image.
  void Click();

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
  int PixelsPerInch = 96;
  TNotifyEvent OnCreate;
  TKeyPressEvent OnKeyPress;

  // The image controls of the form, in creation order; a backend presents
  // their bitmaps and routes clicks to them.
  const std::vector<TImage*>& Images() const { return FImages; }
  // The topmost image at a client point (later images lie above earlier
  // ones), or null.
  TImage* ImageAt(int x, int y) const;

  // Called by a backend for a character that the window received.
  void KeyPress(char key);
  // Fires OnCreate; TApplication::CreateForm calls it once the form and its
  // global reference exist.
  void DoCreate();
  // Scales every size and position of the form and of its images from their
  // designed values by screenPixelsPerInch / the designed PixelsPerInch,
  // rounded as MulDiv rounds, and makes PixelsPerInch the screen's. The
  // designed values are those the form has at its first scaling; every later
  // one (a window moved to a monitor of another DPI) starts from them again,
  // so roundings never add up and a form back at a DPI has exactly the sizes
  // it had there before. An image whose canvas is already in use keeps its
  // bitmap's size. TApplication::CreateForm calls it before the create event.
  void ScaleToScreen(int screenPixelsPerInch);

 protected:
  // Registers an image control owned by the derived form.
  void AddImage(TImage& image) { FImages.push_back(&image); }

 private:
  std::vector<TImage*> FImages;

  // ---- Rescaling: what ScaleToScreen scales from.
  struct TImageDesign {
    int Left, Top, Width, Height;
  };
  struct TDesign {
    int PixelsPerInch, Left, Top, ClientWidth, ClientHeight;
    std::vector<TImageDesign> Images;
  };
  // Empty until the first scaling.
  std::optional<TDesign> FDesign;
};

class TBackend;

class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;

  // Shown as the caption of error boxes: the executable's name without its
  // folder, cut at its first ".", lower-cased after its first character.
  std::string Title;

  // Hands the application the backend that shows its forms (the program's
  // main chooses it) and opens the display. When that fails the backend has
  // said why and the program ends with exit code 1, before any form exists.
  void Initialize(std::unique_ptr<TBackend> backend);

  // Creates the form, stores it in `reference` before its create event runs,
  // and makes the first form created the main form.
  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>();
    reference = form.get();
    AdoptForm(std::move(form));
  }

  // Shows the main form and runs the event loop until it is closed. When no
  // window can be shown (no display), the program ends with exit code 1.
  void Run();

  // Runs one event handler. A runtime error it raises (an I/O failure, a
  // range error or a floating-point fault) abandons it and is reported by
  // ShowException; the caller goes on as if the handler had returned.
  void Dispatch(const std::function<void()>& handler);

  // Reports an error message in the error box (caption Title, a full stop
  // added when missing) and on standard error.
  void ShowException(const std::string& message);

  TForm* MainForm() const { return FMainForm; }
  // The backend handed to Initialize.
  TBackend& Backend();

 private:
  void AdoptForm(std::unique_ptr<TForm> form);

  std::unique_ptr<TBackend> FBackend;
  // The application owns every form it created until the program ends.
  std::vector<std::unique_ptr<TForm>> FForms;
  TForm* FMainForm = nullptr;
};

// The program's application object. Tests point it at an application of
// their own for a fresh start.
extern TApplication* Application;

// number * numerator / denominator in 64 bits, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit 32 bits.
int MulDiv(int number, int numerator, int denominator);

// Makes the application title from a program path ("/x/lensview.exe" gives
// "Lensview").
std::string TitleFromPath(const std::string& path);

}  // namespace vcl
