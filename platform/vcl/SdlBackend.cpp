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
#include "vcl/sdl/Wayland.h"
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
  // Buffer pixels per logical pixel of what is drawn at `pixelsPerInch`: on
  // Wayland the form and its boxes are drawn at the scale of the output they
  // were last scaled for, which the window may have left a moment ago.
  int ScaleOf(int pixelsPerInch) const { return FWayland ? std::max(1, pixelsPerInch / DesignPixelsPerInch) : 1; }
  // The next SDL event, waiting for at most `timeout` ms (-1: no limit).
  // False when the time ran out, a wakeable wait was woken, or the display
  // went away (the Lost event then waits in FEvents).
  bool NextEvent(SDL_Event& event, int timeout, bool wakeable);
  bool NextWaylandEvent(SDL_Event& event, int timeout, bool wakeable);
  // True, with the Lost event reported, when the Wayland connection is gone.
  bool LostWayland();
  // Reports that the display went away, once; nothing of SDL's runs after.
  void ReportLost(std::string reason);
  // Turns one SDL event into what the application is told, if anything.
  void Translate(const SDL_Event& event);
  void Report(TEvent event) { FEvents.push_back(std::move(event)); }
  void ReportButton(TEvent::TKind kind, const SDL_MouseButtonEvent& button);
  void CloseAsked();
  // The output's scale, as the form's window now shows on it: a Rescale
  // when it changed.
  void FollowScale();

  // sdl::TModalHost, while an error box is up.
  bool WaitEvent(SDL_Event& event) override;
  void HostWindowEvent(const SDL_WindowEvent& event) override;
  void Quit() override { CloseAsked(); }
  bool Closing() const override { return FCloseAsked || FLost; }

  bool FVideo = false;
  bool FWayland = false;
  sdl::TWaylandConnection FConnection;
  // The display went away: nothing of SDL's may run any more.
  bool FLost = false;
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
  std::string failure = choice.Reason, display;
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
      display = attempt.Display;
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
  // SDL's Wayland windows are all OpenGL windows: each loads EGL and Mesa
  // when it is made and unloads them when it goes. They stay loaded, so the
  // hidden probes (the output's scale, the connection) and the form's window
  // load them once.
  if (FWayland && SDL_GL_LoadLibrary(nullptr) != 0) return false;
  if (FWayland && !FConnection.Attach(display.empty() ? "wayland-0" : display)) return false;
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
  // SDL would wait for ever for the first configure of a window on a
  // compositor that is gone.
  if (const std::string failure = FConnection.Failure(); !failure.empty()) {
    FLost = true;
    rtl::Complain(failure);
    return false;
  }

  int x = form.Left, y = form.Top;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) KeepInside(x, y, form.ClientWidth, form.ClientHeight, Rect(usable));
  // A window that is not resizable gets no maximise button from the window
  // manager. On a scaled output the form's pixels are the buffer's, and the
  // window's size is in logical pixels.
  const int scale = ScaleOf(form.PixelsPerInch);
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
  FConnection.Release();
  if (FWindow != nullptr && !FLost) SDL_HideWindow(FWindow);
  FForm = nullptr;
}

namespace {

// How often a held key is looked at, in ms: finer than any key repeat.
constexpr int KeyRepeatCheck = 10;

// What is left of `timeout` ms (-1: no limit) begun at `start`.
int Remaining(int timeout, Uint32 start) {
  if (timeout < 0) return -1;
  const Uint32 spent = SDL_GetTicks() - start;
  return spent >= static_cast<Uint32>(timeout) ? 0 : timeout - static_cast<int>(spent);
}

}  // namespace

TEvent TSdlBackend::WaitEvent(int timeout) {
  TMaskedFaults masked;
  const Uint32 start = SDL_GetTicks();
  while (FEvents.empty()) {
    SDL_Event event;
    if (!NextEvent(event, Remaining(timeout, start), true)) break;
    Translate(event);
  }
  if (FEvents.empty()) return {};
  TEvent event = std::move(FEvents.front());
  FEvents.pop_front();
  return event;
}

bool TSdlBackend::NextEvent(SDL_Event& event, int timeout, bool wakeable) {
  if (FLost) return false;
  if (FConnection.Attached()) return NextWaylandEvent(event, timeout, wakeable);
  for (;;) {
    int got = 0;
    if (timeout < 0) {
      got = SDL_WaitEvent(&event);
      if (got == 0) {
        ReportLost(std::string("lost the window's events: ") + SDL_GetError());
        return false;
      }
    } else {
      got = timeout == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
      if (got == 0) return false;
    }
    if (FWakeType == 0 || event.type != FWakeType) return true;
    // The application's wake-ups wait until the box is gone.
    if (wakeable) return false;
  }
}

bool TSdlBackend::NextWaylandEvent(SDL_Event& event, int timeout, bool wakeable) {
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    if (LostWayland()) return false;
    if (SDL_PollEvent(&event) != 0) return true;
    int left = Remaining(timeout, start);
    if (left == 0) return false;
    // SDL repeats a held key itself, when it pumps: while one is down, it
    // pumps often enough.
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (std::any_of(keys, keys + count, [](Uint8 down) { return down != 0; }))
      left = left < 0 ? KeyRepeatCheck : std::min(left, KeyRepeatCheck);
    if (FConnection.Wait(left, wakeable)) return false;
  }
}

bool TSdlBackend::LostWayland() {
  if (FLost) return true;
  std::string failure = FConnection.Failure();
  if (failure.empty()) return false;
  ReportLost(std::move(failure));
  return true;
}

void TSdlBackend::ReportLost(std::string reason) {
  if (FLost) return;
  FLost = true;
  TEvent lost;
  lost.Kind = TEvent::TKind::Lost;
  lost.Reason = std::move(reason);
  Report(std::move(lost));
}

void TSdlBackend::Wake() {
  if (FConnection.Attached()) {
    FConnection.Wake();
    return;
  }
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
      // SDL says so, too, when the compositor has gone.
      if (!LostWayland()) CloseAsked();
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
        if (TEvent key; FKeys.KeyDown(event.key, key.Stroke, event.key.windowID == id)) {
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
  const int scale = ScaleOf(FForm != nullptr ? FForm->PixelsPerInch : DesignPixelsPerInch);
  Report(TEvent::Of(kind, PixelAt(button.x, scale), PixelAt(button.y, scale),
                    kind == TEvent::TKind::Press ? button.clicks : 0));
}

void TSdlBackend::Present(TForm& form) {
  if (FWindow == nullptr || &form != FForm || FLost) return;
  TMaskedFaults masked;
  // A rescaled form may have another client size: the window takes it.
  int width = 0, height = 0;
  SDL_GetWindowSize(FWindow, &width, &height);
  const int scale = ScaleOf(form.PixelsPerInch), logicalWidth = sdl::LogicalSize(form.ClientWidth, scale),
            logicalHeight = sdl::LogicalSize(form.ClientHeight, scale);
  if (width != logicalWidth || height != logicalHeight) SDL_SetWindowSize(FWindow, logicalWidth, logicalHeight);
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
  if (FCloseAsked || FLost || !InitVideo()) return false;
  // The box follows the form's pixels per inch as far as it fits the screen.
  const TRect area = UsableArea();
  const int boxPixelsPerInch = area.IsEmpty() ? pixelsPerInch : ErrorBoxPixelsPerInch(text, pixelsPerInch, area);
  TErrorBox box(text, boxPixelsPerInch);
  if (!sdl::ShowModalBox(*this, FWindow, caption, box, ScaleOf(boxPixelsPerInch))) return false;
  FKeys.Forget();
  if (FWindow != nullptr && !FCloseAsked && !FLost) {
    SDL_RaiseWindow(FWindow);
    SDL_SetWindowInputFocus(FWindow);
  }
  return true;
}

bool TSdlBackend::WaitEvent(SDL_Event& event) { return NextEvent(event, -1, false); }

// The form's window while the box is up, and always: it repaints, and its
// close is the application's to handle.
void TSdlBackend::HostWindowEvent(const SDL_WindowEvent& event) {
  if (FWindow == nullptr || event.windowID != SDL_GetWindowID(FWindow)) return;
  if (event.event == SDL_WINDOWEVENT_CLOSE) CloseAsked();
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) FollowScale();
  if ((event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED) && FForm != nullptr)
    Present(*FForm);
}

// On Wayland a window shows at the scale of the outputs it is on (the
// highest, where it lies on several): it opens on the output the compositor
// chooses, which the scale learnt at the start may not be, and the user may
// move it to another. The form then follows, as it would on a monitor of
// another DPI.
void TSdlBackend::FollowScale() {
  if (!FWayland || FWindow == nullptr) return;
  int width = 0, height = 0, pixels = 0, rows = 0;
  SDL_GetWindowSize(FWindow, &width, &height);
  SDL_GetWindowSizeInPixels(FWindow, &pixels, &rows);
  if (width <= 0 || pixels < width) return;
  const int scale = pixels / width;
  if (scale == Scale()) return;
  FScale = scale;
  TEvent rescale;
  rescale.Kind = TEvent::TKind::Rescale;
  rescale.PixelsPerInch = static_cast<double>(DesignPixelsPerInch) * scale;
  Report(std::move(rescale));
}

}  // namespace

std::unique_ptr<TBackend> CreateSdlBackend() { return std::make_unique<TSdlBackend>(); }

std::unique_ptr<TBackend> CreateWindowBackend() { return CreateSdlBackend(); }

}  // namespace vcl
