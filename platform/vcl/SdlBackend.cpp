// SDL2 backend of the component-library stand-in; with the files in sdl/,
// the only code that includes SDL. What it does and does not do: SdlBackend.h.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "rtl/Errors.h"
#include "rtl/Program.h"
#include "vcl/ErrorBox.h"
#include "vcl/Forms.h"
#include "vcl/Input.h"
#include "vcl/Screen.h"
#include "vcl/SdlBackend.h"
#include "vcl/sdl/BitmapWindow.h"
#include "vcl/sdl/Events.h"
#include "vcl/sdl/FormWindow.h"
#include "vcl/sdl/Keys.h"
#include "vcl/sdl/ModalBox.h"
#include "vcl/sdl/OutputScale.h"
#include "vcl/sdl/Video.h"
#include "vcl/sdl/WindowIcon.h"
#include "vcl/sdl/X11.h"

namespace vcl {

namespace {

using rtl::TMaskedFaults;

class TSdlBackend final : public TBackend, sdl::TModalHost {
 public:
  bool Open(TEventQueue& events) override;
  double ScreenPixelsPerInch() override;
  TRect WorkArea(const TForm& form) override;
  bool Show(TForm& form, const TRect& place) override;
  void Hide(TForm& form) override;
  void Present(TForm& form) override;
  bool ShowErrorBox(const std::string& caption, const std::string& text, int pixelsPerInch) override;
  void WaitEvent(int timeout) override;
  void Wake() override { FSource.Wake(); }

 private:
  bool Fail(const char* what);
  bool InitVideo();
  // Buffer pixels per logical pixel of the output the windows show on.
  int Scale();
  // Buffer pixels per logical pixel of what is drawn at `pixelsPerInch`: on
  // Wayland the form and its boxes are drawn at the scale of the output they
  // were last scaled for, which the window may have left a moment ago.
  int ScaleOf(int pixelsPerInch) const { return FWayland ? std::max(1, pixelsPerInch / DesignPixelsPerInch) : 1; }
  // The next SDL event, as FSource.Next; a display that went away is
  // reported (a Lost event).
  bool NextEvent(SDL_Event& event, int timeout, bool wakeable);
  // True, with the Lost event reported, when the display is gone.
  bool LostDisplay();
  // Turns one SDL event into what the application is told, if anything.
  void Translate(const SDL_Event& event);
  void Report(TEvent event) { FEvents->Push(std::move(event)); }
  void ReportButton(TEvent::TKind kind, const SDL_MouseButtonEvent& button);
  void CloseAsked();
  // The output's scale, as the form's window now shows on it: a Rescale
  // when it changed.
  void FollowScale();

  // sdl::TModalHost, while an error box is up.
  bool WaitEvent(SDL_Event& event) override { return NextEvent(event, -1, false); }
  void HostWindowEvent(const SDL_WindowEvent& event) override;
  void Quit() override { CloseAsked(); }
  bool Closing() const override { return FCloseAsked || FSource.Lost(); }

  bool FVideo = false;
  bool FWayland = false;
  sdl::TEventSource FSource;
  // 0 until learnt.
  int FScale = 0;
  SDL_Window* FWindow = nullptr;
  sdl::TBitmapWindow FShown;
  TForm* FForm = nullptr;
  bool FCloseAsked = false;
  sdl::TKeyTranslator FKeys;
  // The application's queue, which takes what translation makes.
  TEventQueue* FEvents = nullptr;
};

bool TSdlBackend::Fail(const char* what) {
  rtl::Complain(std::string(what) + ": " + SDL_GetError());
  return false;
}

bool TSdlBackend::Open(TEventQueue& events) {
  TMaskedFaults masked;
  FEvents = &events;
  return InitVideo() || Fail("cannot open a window");
}

bool TSdlBackend::InitVideo() {
  if (FVideo) return true;
  std::string display;
  if (!sdl::StartVideo(display)) return false;
  FWayland = sdl::OnWayland();
  if (!FSource.Start(FWayland, display)) return false;
  FVideo = true;
  return true;
}

bool TSdlBackend::Show(TForm& form, const TRect& place) {
  TMaskedFaults masked;
  if (!InitVideo()) return Fail("cannot open a window");
  // SDL would wait for ever for the first configure of a window on a
  // compositor that is gone.
  if (const std::string& loss = FSource.Loss(); !loss.empty()) {
    rtl::Complain(loss);
    return false;
  }

  // On a scaled output the form's pixels are the buffer's, and the window's
  // size is in logical pixels.
  FWindow = sdl::CreateFormWindow(form, place, ScaleOf(form.PixelsPerInch));
  if (FWindow == nullptr || !FShown.Attach(FWindow)) {
    // Neither the window surface nor a renderer: SDL's last reason names its
    // renderers, the user knows the display's colours.
    if (FWindow != nullptr && !FWayland && !sdl::ScreenVisual().empty())
      SDL_SetError("SDL cannot draw on this display's %s visual", sdl::ScreenVisual().c_str());
    Fail("cannot open a window");
    if (FWindow != nullptr) SDL_DestroyWindow(FWindow);
    FWindow = nullptr;
    return false;
  }
  sdl::SetWindowIcon(FWindow);
  // Shown once it can take bitmaps: a renderer may have to make the window
  // anew (for OpenGL), and on Wayland its title bar with it.
  SDL_ShowWindow(FWindow);
  FForm = &form;
  SDL_StartTextInput();
  return true;
}

// The window is neither destroyed nor is SDL shut down: on X11, SDL wakes
// its event wait by a message to the window over a second connection, which
// the server may handle after the window is gone; SDL_Quit then meets that
// error and ends the program with exit code 1. The program ends soon after
// its event loop, and the system releases the window with the connection.
void TSdlBackend::Hide(TForm&) {
  FCloseAsked = true;
  FSource.Release();
  if (FWindow != nullptr && !FSource.Lost()) SDL_HideWindow(FWindow);
  FForm = nullptr;
}

void TSdlBackend::WaitEvent(int timeout) {
  TMaskedFaults masked;
  const Uint32 start = SDL_GetTicks();
  // Once the queue holds an event only what SDL has already is taken.
  while (!FEvents->Full()) {
    SDL_Event event;
    if (!NextEvent(event, FEvents->Empty() ? sdl::Remaining(timeout, start) : 0, true)) return;
    Translate(event);
  }
}

bool TSdlBackend::NextEvent(SDL_Event& event, int timeout, bool wakeable) {
  if (FSource.Next(event, timeout, wakeable)) return true;
  LostDisplay();
  return false;
}

bool TSdlBackend::LostDisplay() {
  if (std::optional<std::string> loss = FSource.TakeLoss()) Report(TEvent::LostFor(std::move(*loss)));
  return FSource.Lost();
}

void TSdlBackend::CloseAsked() {
  if (FCloseAsked) return;
  FCloseAsked = true;
  Report(TEvent::Of(TEvent::TKind::Close));
}

void TSdlBackend::Translate(const SDL_Event& event) {
  const Uint32 id = FWindow != nullptr ? SDL_GetWindowID(FWindow) : 0;
  switch (event.type) {
    case SDL_QUIT:
      // SDL says so, too, when the compositor has gone.
      if (!LostDisplay()) CloseAsked();
      break;
    case SDL_WINDOWEVENT:
      HostWindowEvent(event.window);
      break;
    case SDL_SYSWMEVENT:
      FKeys.Note(event.syswm);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.windowID == id) ReportButton(TEvent::TKind::Press, event.button);
      break;
    case SDL_MOUSEBUTTONUP:
      // SDL keeps reporting the button after the pointer left the window, so
      // a release outside the image arrives here with its real position.
      if (event.button.windowID == id) ReportButton(TEvent::TKind::Release, event.button);
      break;
    case SDL_KEYDOWN:
      // On Wayland keys without a window are the form's too: they come from
      // a title bar libdecor draws for it (sdl/Keys.h).
      if (event.key.windowID == id || (FWayland && event.key.windowID == 0))
        if (TKeyStroke stroke; FKeys.KeyDown(event.key, stroke, event.key.windowID == id))
          Report(TEvent::KeyOf(std::move(stroke)));
      break;
    case SDL_TEXTINPUT:
      if (event.text.windowID == id) Report(TEvent::KeyOf(FKeys.TextInput(event.text)));
      break;
    default:
      break;
  }
}

void TSdlBackend::ReportButton(TEvent::TKind kind, const SDL_MouseButtonEvent& button) {
  if (button.button != SDL_BUTTON_LEFT) return;
  const int scale = ScaleOf(FForm != nullptr ? FForm->PixelsPerInch : DesignPixelsPerInch);
  Report(TEvent::Of(kind, PixelAt(button.x, scale), PixelAt(button.y, scale),
                    kind == TEvent::TKind::Press ? button.clicks : 0));
}

void TSdlBackend::Present(TForm& form) {
  if (FWindow == nullptr || &form != FForm || FSource.Lost()) return;
  TMaskedFaults masked;
  // A rescaled form may have another client size: the window takes it.
  sdl::FitToForm(FWindow, form, ScaleOf(form.PixelsPerInch));
  std::vector<sdl::TBitmapWindow::TPart> parts;
  for (const TImage* image : form.Images())
    if (const TRect part = image->VisiblePart(); !part.IsEmpty()) parts.push_back({image->Picture(), part});
  FShown.Show(form.Color, parts);
}

TRect TSdlBackend::WorkArea(const TForm&) {
  TMaskedFaults masked;
  constexpr TRect Unknown{0, 0, 1 << 20, 1 << 20};
  if (!InitVideo()) return Unknown;
  const TRect area = sdl::ClientWorkArea(FWindow, Scale());
  return area.IsEmpty() ? Unknown : area;
}

int TSdlBackend::Scale() {
  if (FScale == 0) FScale = FVideo && FWayland ? sdl::OutputScale() : 1;
  return FScale;
}

double TSdlBackend::ScreenPixelsPerInch() {
  if (FVideo && FWayland) return static_cast<double>(DesignPixelsPerInch) * Scale();
  return sdl::XftDpi();
}

bool TSdlBackend::ShowErrorBox(const std::string& caption, const std::string& text, int pixelsPerInch) {
  TMaskedFaults masked;
  if (FCloseAsked || FSource.Lost() || !InitVideo()) return false;
  // The box follows the form's pixels per inch as far as it fits the screen.
  const TRect area = sdl::UsableArea(FWindow, Scale());
  const int boxPixelsPerInch = area.IsEmpty() ? pixelsPerInch : ErrorBoxPixelsPerInch(text, pixelsPerInch, area);
  TErrorBox box(text, boxPixelsPerInch);
  if (!sdl::ShowModalBox(*this, FWindow, caption, box, ScaleOf(boxPixelsPerInch))) return false;
  FKeys.Forget();
  if (FWindow != nullptr && !FCloseAsked && !FSource.Lost()) {
    SDL_RaiseWindow(FWindow);
    SDL_SetWindowInputFocus(FWindow);
  }
  return true;
}

// The form's window while the box is up, and always: it repaints, and its
// close is the application's to handle.
void TSdlBackend::HostWindowEvent(const SDL_WindowEvent& event) {
  if (FWindow == nullptr || event.windowID != SDL_GetWindowID(FWindow)) return;
  if (event.event == SDL_WINDOWEVENT_CLOSE) CloseAsked();
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) FollowScale();
  if ((event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED) && FForm != nullptr)
    Present(*FForm);
}

// A Wayland window opens on the output the compositor chooses, which the
// scale learnt at the start may not be, and the user may move it.
void TSdlBackend::FollowScale() {
  if (!FWayland || FWindow == nullptr) return;
  const int scale = sdl::ShownScale(FWindow);
  if (scale == 0 || scale == Scale()) return;
  FScale = scale;
  Report(TEvent::RescaleTo(static_cast<double>(DesignPixelsPerInch) * scale));
}

}  // namespace

std::unique_ptr<TBackend> CreateSdlBackend() { return std::make_unique<TSdlBackend>(); }

std::unique_ptr<TBackend> CreateWindowBackend() { return CreateSdlBackend(); }

}  // namespace vcl
