// SDL2 backend of the component-library stand-in; with the files in sdl/,
// the only code that includes SDL. What it does and does not do: SdlBackend.h.
#include <algorithm>
#include <deque>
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
#include "vcl/sdl/DriverChoice.h"
#include "vcl/sdl/Keys.h"
#include "vcl/sdl/ModalBox.h"
#include "vcl/sdl/OutputScale.h"
#include "vcl/sdl/WindowIcon.h"
#include "vcl/sdl/X11.h"

namespace vcl {

namespace {

using rtl::TMaskedFaults;

TRect Rect(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

class TSdlBackend final : public TBackend, sdl::TModalHost {
 public:
  TSdlBackend() = default;
  TSdlBackend(const TSdlBackend&) = delete;
  TSdlBackend& operator=(const TSdlBackend&) = delete;

  bool Open() override;
  double ScreenPixelsPerInch() override;
  TRect WorkArea(const TForm& form) override;
  bool Show(TForm& form) override;
  void Hide(TForm& form) override;
  void Present(TForm& form) override;
  bool ShowErrorBox(const std::string& caption, const std::string& text, int pixelsPerInch) override;
  TEvent WaitEvent(int timeout) override;
  void Wake() override;

 private:
  bool Fail(const char* what);
  bool InitVideo();
  // Buffer pixels per logical pixel of the output the windows show on.
  int Scale();
  // The usable part of the screen the windows show on, in buffer pixels.
  TRect UsableArea();
  // Turns one SDL event into what the application is told, if anything.
  void Translate(const SDL_Event& event);
  void Report(TEvent event) { FEvents.push_back(std::move(event)); }
  void ReportButton(TEvent::TKind kind, const SDL_MouseButtonEvent& button);
  void CloseAsked();

  // sdl::TModalHost, while an error box is up.
  bool WaitEvent(SDL_Event& event) override;
  void HostWindowEvent(const SDL_WindowEvent& event) override;
  void Quit() override { CloseAsked(); }
  bool Closing() const override { return FCloseAsked; }

  bool FVideo = false;
  bool FWayland = false;
  // 0 until learnt.
  int FScale = 0;
  // The event type that Wake pushes; 0 before the video starts.
  Uint32 FWakeType = 0;
  SDL_Window* FWindow = nullptr;
  sdl::TBitmapWindow FShown;
  TForm* FForm = nullptr;
  bool FCloseAsked = false;
  sdl::TKeyTranslator FKeys;
  // What translation made and the application has not taken yet.
  std::deque<TEvent> FEvents;
};

bool TSdlBackend::Fail(const char* what) {
  rtl::Complain(std::string(what) + ": " + SDL_GetError());
  return false;
}

bool TSdlBackend::Open() {
  TMaskedFaults masked;
  return InitVideo() || Fail("cannot open a window");
}

bool TSdlBackend::InitVideo() {
  if (FVideo) return true;
  // SDL's default GL-backed window surface is slow to start, large, and
  // Mesa's software renderer faults on unmasked floating-point exceptions.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing an error box shown before the form must not end the program.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Only the displays the session names are tried (sdl/DriverChoice.h):
  // other drivers would write their own complaints to standard error, and
  // one without a screen would run the window unseen.
  const sdl::TDriverChoice choice = sdl::ChooseVideoDrivers(
      {SDL_getenv("SDL_VIDEODRIVER"), SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY"), SDL_getenv("XDG_RUNTIME_DIR")});
  std::string failure = choice.Reason;
  for (const sdl::TDriverAttempt& attempt : choice.Attempts) {
    const bool x11 = attempt.Driver == "x11";
    if (x11) {
      failure = sdl::ConnectX11(SDL_getenv("DISPLAY"));
      if (!failure.empty()) continue;
      sdl::QuietMissingExtensions();
    }
    if (!attempt.Chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, attempt.Driver.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      failure.clear();
      break;
    }
    failure = x11 || attempt.Driver == "wayland" ? "the display " + attempt.Display + " does not answer"
                                                  : std::string(SDL_GetError());
  }
  if (!failure.empty()) {
    SDL_SetError("%s", failure.c_str());
    return false;
  }
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) sdl::HandleXErrors();
  FWayland = SDL_strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0;
  // The X key events carry the modifier state that tells AltGr from Alt.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  FWakeType = SDL_RegisterEvents(1);
  if (FWakeType == static_cast<Uint32>(-1)) FWakeType = 0;
  FVideo = true;
  return true;
}

bool TSdlBackend::Show(TForm& form) {
  TMaskedFaults masked;
  if (!InitVideo()) return Fail("cannot open a window");

  int x = form.Left, y = form.Top;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) KeepInside(x, y, form.ClientWidth, form.ClientHeight, Rect(usable));
  // A window that is not resizable gets no maximise button from the window
  // manager. On a scaled output the form's pixels are the buffer's, and the
  // window's size is in logical pixels.
  const int scale = Scale();
  FWindow = SDL_CreateWindow(form.Caption.c_str(), x, y, sdl::LogicalSize(form.ClientWidth, scale),
                             sdl::LogicalSize(form.ClientHeight, scale), SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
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
  if (FWindow != nullptr) SDL_HideWindow(FWindow);
  FForm = nullptr;
}

TEvent TSdlBackend::WaitEvent(int timeout) {
  TMaskedFaults masked;
  const Uint32 start = SDL_GetTicks();
  while (FEvents.empty()) {
    SDL_Event event;
    int got = 0;
    if (timeout < 0) {
      got = SDL_WaitEvent(&event);
      if (got == 0) {
        TEvent lost;
        lost.Kind = TEvent::TKind::Lost;
        lost.Reason = std::string("lost the window's events: ") + SDL_GetError();
        return lost;
      }
    } else {
      const Uint32 spent = SDL_GetTicks() - start;
      const int left = spent >= static_cast<Uint32>(timeout) ? 0 : timeout - static_cast<int>(spent);
      got = left == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, left);
      if (got == 0) return {};
    }
    if (FWakeType != 0 && event.type == FWakeType) return {};
    Translate(event);
  }
  TEvent event = std::move(FEvents.front());
  FEvents.pop_front();
  return event;
}

void TSdlBackend::Wake() {
  if (FWakeType == 0) return;
  SDL_Event event{};
  event.type = FWakeType;
  SDL_PushEvent(&event);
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
      CloseAsked();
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
      if (event.key.windowID == id)
        if (TEvent key; FKeys.KeyDown(event.key, key.Stroke)) {
          key.Kind = TEvent::TKind::Key;
          Report(std::move(key));
        }
      break;
    case SDL_TEXTINPUT:
      if (event.text.windowID == id) {
        TEvent key;
        key.Kind = TEvent::TKind::Key;
        key.Stroke = FKeys.TextInput(event.text);
        Report(std::move(key));
      }
      break;
    default:
      break;
  }
}

void TSdlBackend::ReportButton(TEvent::TKind kind, const SDL_MouseButtonEvent& button) {
  if (button.button != SDL_BUTTON_LEFT) return;
  Report(TEvent::Of(kind, PixelAt(button.x, Scale()), PixelAt(button.y, Scale()),
                    kind == TEvent::TKind::Press ? button.clicks : 0));
}

void TSdlBackend::Present(TForm& form) {
  if (FWindow == nullptr || &form != FForm) return;
  TMaskedFaults masked;
  // The form was scaled again: the window takes its new size first.
  const int scale = Scale(), width = sdl::LogicalSize(form.ClientWidth, scale),
            height = sdl::LogicalSize(form.ClientHeight, scale);
  int shownWidth = 0, shownHeight = 0;
  SDL_GetWindowSize(FWindow, &shownWidth, &shownHeight);
  if (shownWidth != width || shownHeight != height) SDL_SetWindowSize(FWindow, width, height);
  std::vector<sdl::TBitmapWindow::TPart> parts;
  for (const TImage* image : form.Images())
    if (const TRect part = image->VisiblePart(); !part.IsEmpty()) parts.push_back({image->Picture(), part});
  FShown.Show(form.Color, parts);
}

TRect TSdlBackend::UsableArea() {
  const int display = FWindow != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(FWindow)) : 0;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) return {};
  const int scale = Scale();
  return {usable.x * scale, usable.y * scale, (usable.x + usable.w) * scale, (usable.y + usable.h) * scale};
}

TRect TSdlBackend::WorkArea(const TForm&) {
  TMaskedFaults masked;
  constexpr TRect Unknown{0, 0, 1 << 20, 1 << 20};
  if (!InitVideo()) return Unknown;
  TRect area = UsableArea();
  if (area.IsEmpty()) return Unknown;
  // A window manager's frame is known once the window is there.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (FWindow != nullptr && SDL_GetWindowBordersSize(FWindow, &top, &left, &bottom, &right) == 0) {
    const int scale = Scale();
    area.Right -= (left + right) * scale;
    area.Bottom -= (top + bottom) * scale;
  }
  return area;
}

int TSdlBackend::Scale() {
  if (FScale == 0) FScale = FVideo && FWayland ? sdl::OutputScale() : 1;
  return FScale;
}

// A Wayland output's scale stands for the desktop's text scaling, as Xft.dpi
// does on X11: the designed pixels per inch per logical pixel.
double TSdlBackend::ScreenPixelsPerInch() {
  if (FVideo && FWayland) return static_cast<double>(DesignPixelsPerInch) * Scale();
  return sdl::XftDpi();
}

bool TSdlBackend::ShowErrorBox(const std::string& caption, const std::string& text, int pixelsPerInch) {
  TMaskedFaults masked;
  if (FCloseAsked || !InitVideo()) return false;
  // The box follows the form's pixels per inch as far as it fits the screen.
  const TRect area = UsableArea();
  TErrorBox box(text, area.IsEmpty() ? pixelsPerInch : ErrorBoxPixelsPerInch(text, pixelsPerInch, area));
  if (!sdl::ShowModalBox(*this, FWindow, caption, box, Scale())) return false;
  FKeys.Forget();
  if (FWindow != nullptr && !FCloseAsked) {
    SDL_RaiseWindow(FWindow);
    SDL_SetWindowInputFocus(FWindow);
  }
  return true;
}

bool TSdlBackend::WaitEvent(SDL_Event& event) {
  for (;;) {
    if (SDL_WaitEvent(&event) == 0) return false;
    // The application's wake-ups wait until the box is gone.
    if (FWakeType == 0 || event.type != FWakeType) return true;
  }
}

// The form's window while the box is up, and always: it repaints, and its
// close is the application's to handle.
void TSdlBackend::HostWindowEvent(const SDL_WindowEvent& event) {
  if (FWindow == nullptr || event.windowID != SDL_GetWindowID(FWindow)) return;
  if (event.event == SDL_WINDOWEVENT_CLOSE) CloseAsked();
  if ((event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED) && FForm != nullptr)
    Present(*FForm);
}

}  // namespace

std::unique_ptr<TBackend> CreateSdlBackend() { return std::make_unique<TSdlBackend>(); }

std::unique_ptr<TBackend> CreateWindowBackend() { return CreateSdlBackend(); }

}  // namespace vcl
