// SDL2 backend of the component-library stand-in; with the files in sdl/,
// the only code that includes SDL. What it does and does not do: SdlBackend.h.
#include <algorithm>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include <SDL.h>

#include "rtl/Console.h"
#include "rtl/ConsoleQueue.h"
#include "rtl/Errors.h"
#include "rtl/Program.h"
#include "vcl/ErrorBox.h"
#include "vcl/Forms.h"
#include "vcl/Input.h"
#include "vcl/Screen.h"
#include "vcl/SdlBackend.h"
#include "vcl/sdl/BitmapWindow.h"
#include "vcl/sdl/DriverChoice.h"
#include "vcl/sdl/ModalBox.h"
#include "vcl/sdl/OutputScale.h"
#include "vcl/sdl/WindowIcon.h"
#include "vcl/sdl/X11.h"

namespace vcl {

namespace {

using rtl::TMaskedFaults;

// ------------------------------------------------------------------ the form

TRect Rect(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

class TSdlBackend final : public TBackend, sdl::TModalHost {
 public:
  TSdlBackend();
  ~TSdlBackend() override;
  TSdlBackend(const TSdlBackend&) = delete;
  TSdlBackend& operator=(const TSdlBackend&) = delete;

  bool Open() override;
  bool Run(TForm& form) override;
  void Present(TForm& form) override;
  bool ShowErrorBox(const std::string& caption, const std::string& text) override;
  int ScreenPixelsPerInch() override;

 private:
  bool Fail(const char* what);
  bool InitVideo();
  // Buffer pixels per logical pixel of the output the windows show on.
  int Scale();
  // The next event; meanwhile writes what the console takes.
  bool WaitEvent(SDL_Event& event) override;
  // While an error box is up: the form repaints and can be closed.
  void HostWindowEvent(const SDL_WindowEvent& event) override;
  void Quit() override { Close(); }
  bool Closing() const override { return FClosing; }
  void Close();
  void MouseButton(TForm& form, const SDL_MouseButtonEvent& event);
  void KeyDown(TForm& form, const SDL_KeyboardEvent& event);
  void TextInput(TForm& form, const SDL_TextInputEvent& event);

  rtl::TConsoleQueue FConsole;
  std::ostream FOutput{&FConsole};
  // The error number of a queued write that failed outside any event handler.
  int FConsoleError = 0;

  bool FVideo = false;
  bool FWayland = false;
  // 0 until learnt.
  int FScale = 0;
  SDL_Window* FWindow = nullptr;
  sdl::TBitmapWindow FShown;
  TForm* FForm = nullptr;
  bool FClosing = false;
  TClickTracker FClicks;
  sdl::TAltState FAlt;
  // Whether Alt or Ctrl was held at the last key press; its text input follows it.
  bool FAltHeld = false, FCtrlHeld = false;
};

TSdlBackend::TSdlBackend() { rtl::SetOutput(&FOutput); }

TSdlBackend::~TSdlBackend() { rtl::SetOutput(nullptr); }

bool TSdlBackend::Fail(const char* what) {
  std::cerr << rtl::ProgramName() << ": " << what << ": " << SDL_GetError() << std::endl;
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
  FVideo = true;
  return true;
}

bool TSdlBackend::WaitEvent(SDL_Event& event) {
  for (;;) {
    if (const int error = FConsole.Drain(); error != 0) {
      FConsoleError = error;
      // An empty event: the caller reports the error now, not at the next input.
      event.type = SDL_FIRSTEVENT;
      return true;
    }
    if (!FConsole.Pending()) return SDL_WaitEvent(&event) != 0;
    // SDL cannot wait on the console too: look again shortly while output waits.
    if (SDL_WaitEventTimeout(&event, 20) != 0) return true;
  }
}

bool TSdlBackend::Run(TForm& form) {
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
  Present(form);

  const Uint32 id = SDL_GetWindowID(FWindow);
  bool ok = true;
  while (!FClosing) {
    SDL_Event event;
    if (!WaitEvent(event)) {
      ok = Fail("lost the window's events");
      break;
    }
    switch (event.type) {
      case SDL_QUIT:
        Close();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.windowID != id) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) Close();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Present(form);
        break;
      case SDL_SYSWMEVENT:
        FAlt.Note(event.syswm);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.windowID == id) MouseButton(form, event.button);
        break;
      case SDL_KEYDOWN:
        if (event.key.windowID == id) KeyDown(form, event.key);
        break;
      case SDL_TEXTINPUT:
        if (event.text.windowID == id) TextInput(form, event.text);
        break;
      default:
        break;
    }
    if (FConsoleError != 0 && !FClosing) {
      const int error = FConsoleError;
      FConsoleError = 0;
      Application->ShowException(rtl::ErrorMessage(error));
    }
  }
  Close();
  // The program ends once the console has taken what waits for it; a signal
  // still ends it at once.
  if (const int error = FConsole.Finish(); error != 0) rtl::EndOnLostOutput(error);
  // The window is neither destroyed nor is SDL shut down: on X11, SDL wakes
  // its event wait by a message to the window over a second connection,
  // which the server may handle after the window is gone; SDL_Quit then
  // meets that error and ends the program with exit code 1. The program ends
  // right after its event loop, and the system releases the window with the
  // connection.
  return ok;
}

// Takes the window from the screen at once; the event loop then ends.
void TSdlBackend::Close() {
  FClosing = true;
  FClicks.Cancel();
  if (FWindow != nullptr) SDL_HideWindow(FWindow);
}

void TSdlBackend::MouseButton(TForm& form, const SDL_MouseButtonEvent& event) {
  if (event.button != SDL_BUTTON_LEFT) return;
  if (event.state == SDL_PRESSED) {
    if (FConsole.Full())
      FClicks.Cancel();
    else
      FClicks.Press(form, PixelAt(event.x, Scale()), PixelAt(event.y, Scale()), event.clicks);
    return;
  }
  // SDL keeps reporting the button after the pointer left the window, so a
  // release outside the image arrives here with its real position.
  if (TImage* clicked = FClicks.Release(PixelAt(event.x, Scale()), PixelAt(event.y, Scale())); clicked != nullptr)
    clicked->Click();
}

void TSdlBackend::KeyDown(TForm& form, const SDL_KeyboardEvent& event) {
  FAltHeld = FAlt.AltHeld(event);
  FCtrlHeld = (event.keysym.mod & KMOD_CTRL) != 0;
  if (FConsole.Full()) return;
  // SDL sends no text for control characters: these come as key events only.
  TKeyStroke stroke;
  stroke.Alt = FAltHeld;
  stroke.Ctrl = FCtrlHeld;
  switch (event.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      stroke.Key = TKey::Enter;
      break;
    case SDLK_ESCAPE:
      stroke.Key = TKey::Escape;
      break;
    case SDLK_BACKSPACE:
      stroke.Key = TKey::Backspace;
      break;
    case SDLK_TAB:
      stroke.Key = TKey::Tab;
      break;
    default:
      if (event.keysym.sym >= SDLK_a && event.keysym.sym <= SDLK_z) {
        stroke.Key = TKey::Letter;
        stroke.Letter = static_cast<char>(event.keysym.sym);
      }
      break;
  }
  if (const char key = KeyCharacter(stroke); key != 0) form.KeyPress(key);
}

void TSdlBackend::TextInput(TForm& form, const SDL_TextInputEvent& event) {
  if (FConsole.Full()) return;
  // The text follows its key press, whose modifiers decide.
  TKeyStroke stroke;
  stroke.Text = event.text;
  stroke.Alt = FAltHeld;
  stroke.Ctrl = FCtrlHeld;
  if (const char key = KeyCharacter(stroke); key != 0) form.KeyPress(key);
}

void TSdlBackend::Present(TForm& form) {
  if (FWindow == nullptr || FClosing) return;
  TMaskedFaults masked;
  std::vector<sdl::TBitmapWindow::TPart> parts;
  for (const TImage* image : form.Images())
    if (const TRect part = image->VisiblePart(); part.Left < part.Right) parts.push_back({image->Picture(), part});
  FShown.Show(form.Color, parts);
}

int TSdlBackend::Scale() {
  if (FScale == 0) FScale = FVideo && FWayland ? sdl::OutputScale() : 1;
  return FScale;
}

// A Wayland output's scale stands for the desktop's text scaling, as Xft.dpi
// does on X11: 96 pixels per inch per logical pixel.
int TSdlBackend::ScreenPixelsPerInch() {
  if (FVideo && FWayland) return ScreenPixelsPerInchFrom(96.0 * Scale());
  return ScreenPixelsPerInchFrom(sdl::XftDpi());
}

bool TSdlBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  TMaskedFaults masked;
  if (FClosing || !InitVideo()) return false;
  // The box follows the screen's pixels per inch as the form does.
  const TForm* main = Application->MainForm();
  TErrorBox box(text, main != nullptr ? main->PixelsPerInch : ScreenPixelsPerInch());
  if (!sdl::ShowModalBox(*this, FWindow, caption, box, Scale())) return false;
  // What reached the form meanwhile does not count either.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
  FClicks.Cancel();
  FAlt.Forget();
  if (FWindow != nullptr && !FClosing) {
    SDL_RaiseWindow(FWindow);
    SDL_SetWindowInputFocus(FWindow);
  }
  return true;
}

void TSdlBackend::HostWindowEvent(const SDL_WindowEvent& event) {
  if (FWindow == nullptr || event.windowID != SDL_GetWindowID(FWindow)) return;
  if (event.event == SDL_WINDOWEVENT_CLOSE) Close();
  if (event.event == SDL_WINDOWEVENT_EXPOSED && FForm != nullptr) Present(*FForm);
}

}  // namespace

std::unique_ptr<TBackend> CreateSdlBackend() { return std::make_unique<TSdlBackend>(); }

std::unique_ptr<TBackend> CreateWindowBackend() { return CreateSdlBackend(); }

}  // namespace vcl
