// SDL2 backend of the component-library stand-in; the only file that includes SDL.
//
// What it does:
//  - Shows the main form in one window of fixed client size, kept inside the screen's usable area, on a
//    software window surface (no GPU): the form's colour with the image bitmaps on top, presented on
//    expose and after every event handler.
//  - Clicks: the left button pressed and released over the same image; the second press of a double
//    click is not a click. Other buttons do nothing.
//  - Characters: text input, Enter, Escape, Backspace and Ctrl with a letter. Alt and Ctrl combinations
//    that make no character, Tab and keys without a character do nothing. Auto-repeat counts, as it
//    does on the desktop.
//  - Error boxes through SDL's simple message box; input that reaches the form while a box is up is
//    dropped, as a modal box would.
//  - Closing the window ends the event loop and hides the window; the end of the process releases it.
// What it does not do:
//  - Resizing, scaling for the screen's text size, other controls, a second form, drawing text.
//  - It never unmasks floating-point faults: SDL and the libraries below it always run with them masked.
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "rtl/Errors.h"
#include "vcl/Backend.h"
#include "vcl/Forms.h"

namespace vcl {

namespace {

// Masks the floating-point faults for the lifetime of the guard when a caller
// runs with them unmasked; the system's handlers are the only code that may
// see them unmasked.
class TMaskedFaults {
 public:
  TMaskedFaults() : FWasUnmasked(rtl::FloatFaultsUnmasked()) {
    if (FWasUnmasked) rtl::MaskFloatFaults();
  }
  ~TMaskedFaults() {
    if (FWasUnmasked) rtl::UnmaskFloatFaults();
  }
  TMaskedFaults(const TMaskedFaults&) = delete;
  TMaskedFaults& operator=(const TMaskedFaults&) = delete;

 private:
  bool FWasUnmasked;
};

bool Contains(const TImage& image, int x, int y) {
  return x >= image.Left && x < image.Left + image.Width && y >= image.Top && y < image.Top + image.Height;
}

// The topmost image at a client point: later images lie above earlier ones.
TImage* ImageAt(const TForm& form, int x, int y) {
  const auto& images = form.Images();
  for (auto it = images.rbegin(); it != images.rend(); ++it)
    if (Contains(**it, x, y)) return *it;
  return nullptr;
}

// SDL falls back to a video driver without a screen when no display is
// reachable; a window there would run unseen, so only a user who asks for one
// by SDL_VIDEODRIVER gets it.
bool IsHeadless(const char* driver) {
  return driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
         SDL_strcmp(driver, "evdev") == 0;
}

class TSdlBackend final : public TBackend {
 public:
  bool Run(TForm& form) override;
  void Present(TForm& form) override;
  bool ShowErrorBox(const std::string& caption, const std::string& text) override;

 private:
  bool Fail(const char* what);
  void MouseButton(TForm& form, const SDL_MouseButtonEvent& event);
  void KeyDown(TForm& form, const SDL_KeyboardEvent& event);
  void TextInput(TForm& form, const SDL_TextInputEvent& event);

  SDL_Window* FWindow = nullptr;
  // The image under the left press that may still become a click.
  TImage* FPressed = nullptr;
  // The modifiers of the last key pressed; its text input follows it.
  Uint16 FKeyMod = KMOD_NONE;
};

bool TSdlBackend::Fail(const char* what) {
  std::cerr << program_invocation_short_name << ": " << what << ": " << SDL_GetError() << std::endl;
  return false;
}

bool TSdlBackend::Run(TForm& form) {
  TMaskedFaults masked;
  // SDL's default GL-backed window surface is slow to start, large, and
  // Mesa's software renderer faults on unmasked floating-point exceptions.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driverChosen && SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
    SDL_SetError("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    return Fail("cannot open a window");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("cannot open a window");
  if (!driverChosen && IsHeadless(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    SDL_SetError("no X11 or Wayland display is reachable");
    return Fail("cannot open a window");
  }

  // The designed position, moved just enough that the whole window fits the
  // screen; otherwise part of a fixed-size window could not be reached.
  int x = form.Left, y = form.Top;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    x = std::max(usable.x, std::min(x, usable.x + usable.w - form.ClientWidth));
    y = std::max(usable.y, std::min(y, usable.y + usable.h - form.ClientHeight));
  }
  // A window that is not resizable gets no maximise button from the window manager.
  FWindow = SDL_CreateWindow(form.Caption.c_str(), x, y, form.ClientWidth, form.ClientHeight, 0);
  if (FWindow == nullptr || SDL_GetWindowSurface(FWindow) == nullptr) {
    Fail("cannot open a window");
    if (FWindow != nullptr) SDL_DestroyWindow(FWindow);
    FWindow = nullptr;
    SDL_Quit();
    return false;
  }
  SDL_StartTextInput();
  Present(form);

  const Uint32 id = SDL_GetWindowID(FWindow);
  bool ok = true, running = true;
  while (running) {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) {
      ok = Fail("lost the window's events");
      break;
    }
    switch (event.type) {
      case SDL_QUIT:
        running = false;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.windowID != id) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Present(form);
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
  }
  // The window goes from the screen at once, but it is neither destroyed nor
  // is SDL shut down: on X11, SDL wakes its event wait by a message to the
  // window over a second connection, which the server may handle after the
  // window is gone; SDL_Quit then meets that error and ends the program with
  // exit code 1. The program ends right after its event loop, and the system
  // releases the window with the connection.
  SDL_HideWindow(FWindow);
  FPressed = nullptr;
  return ok;
}

void TSdlBackend::MouseButton(TForm& form, const SDL_MouseButtonEvent& event) {
  if (event.button != SDL_BUTTON_LEFT) return;
  if (event.state == SDL_PRESSED) {
    // An even press count is the second press of a double click.
    FPressed = event.clicks % 2 == 1 ? ImageAt(form, event.x, event.y) : nullptr;
    return;
  }
  // SDL keeps reporting the button after the pointer left the window, so a
  // release outside the image arrives here with its real position.
  TImage* pressed = FPressed;
  FPressed = nullptr;
  if (pressed != nullptr && Contains(*pressed, event.x, event.y)) pressed->Click();
}

void TSdlBackend::KeyDown(TForm& form, const SDL_KeyboardEvent& event) {
  FKeyMod = event.keysym.mod;
  // Alt combinations are menu commands on the desktop, never characters.
  if ((event.keysym.mod & KMOD_ALT) != 0) return;
  // These characters come as key events only: SDL sends no text for control characters.
  char key = 0;
  switch (event.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      key = '\r';
      break;
    case SDLK_ESCAPE:
      key = '\x1B';
      break;
    case SDLK_BACKSPACE:
      key = '\b';
      break;
    default:
      if ((event.keysym.mod & KMOD_CTRL) != 0 && event.keysym.sym >= SDLK_a && event.keysym.sym <= SDLK_z)
        key = static_cast<char>(event.keysym.sym & 0x1F);
      break;
  }
  if (key != 0) form.KeyPress(key);
}

void TSdlBackend::TextInput(TForm& form, const SDL_TextInputEvent& event) {
  // X11 sends text for Alt and Ctrl combinations (Alt+x, Ctrl+1) that make no
  // character on the desktop; Ctrl with a letter is handled as a key above.
  if ((FKeyMod & (KMOD_ALT | KMOD_CTRL)) != 0 || event.text[0] == '\0') return;
  // The handler takes one character; the first byte stands for the text.
  form.KeyPress(event.text[0]);
}

void TSdlBackend::Present(TForm& form) {
  if (FWindow == nullptr) return;
  TMaskedFaults masked;
  SDL_Surface* target = SDL_GetWindowSurface(FWindow);
  if (target == nullptr) return;
  const TColor back = form.Color;
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF));
  for (const TImage* image : form.Images()) {
    const TBitmap* bitmap = image->Picture();
    if (bitmap == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0) continue;
    // TColor is 0x00BBGGRR, which is SDL's XBGR8888; the surface borrows the pixels.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<TColor*>(bitmap->Data()), bitmap->Width(), bitmap->Height(), 32,
        bitmap->Width() * static_cast<int>(sizeof(TColor)), SDL_PIXELFORMAT_XBGR8888);
    if (source == nullptr) continue;
    // The control shows the top left of a picture larger than itself.
    SDL_Rect part{0, 0, std::min(bitmap->Width(), image->Width), std::min(bitmap->Height(), image->Height)};
    SDL_Rect place{image->Left, image->Top, 0, 0};
    SDL_BlitSurface(source, &part, target, &place);
    SDL_FreeSurface(source);
  }
  SDL_UpdateWindowSurface(FWindow);
}

bool TSdlBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  TMaskedFaults masked;
  const bool shown =
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), FWindow) == 0;
  if (FWindow != nullptr) {
    // The box is modal: what the user did to the form meanwhile does not count.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    FPressed = nullptr;
  }
  return shown;
}

}  // namespace

std::unique_ptr<TBackend> CreateDefaultBackend() { return std::make_unique<TSdlBackend>(); }

}  // namespace vcl
