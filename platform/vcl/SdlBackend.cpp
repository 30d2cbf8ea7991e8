// SDL2 backend of the component-library stand-in for the Linux desktop; the only file that includes SDL.
//
// What it does:
//  - Shows the main form in one window of fixed client size, kept inside the screen's usable area, on a
//    software window surface (no GPU): the form's colour with the image bitmaps on top, presented on
//    expose and after every event handler.
//  - Clicks: the left button pressed and released over the same image; the second press of a double
//    click is not a click. Other buttons do nothing.
//  - Characters: text input (AltGr characters too), Enter, Escape, Backspace and Ctrl with a letter. Alt
//    and Ctrl combinations that make no character, Tab and keys without a character do nothing.
//    Auto-repeat counts, as it does on the desktop.
//  - Error boxes of its own: a second window with the caption, an error sign, the message in a built-in
//    bitmap font and an OK button, centred over the form and kept on the screen. The system's boxes need
//    core X fonts or zenity, land off screen without a window manager, and block signals while they wait
//    for a child process. The box is modal: input to the form is dropped while it is up, though the form
//    still repaints and can be closed.
//  - Standard output through the runtime's console queue (rtl/ConsoleQueue.h): what a stalled console (a
//    stopped terminal, a pipe nobody reads) cannot take yet waits in order and is written as soon as it can
//    be, so the window never waits for it; past its bound the form takes no input.
//  - Closing the window hides it at once and ends the event loop once the console has taken every report.
//  - The screen's pixels per inch from the X resource Xft.dpi (96 without it); the portable core scales
//    the form by it.
// What it does not do:
//  - Resizing, other controls, a second form, drawing text on forms.
//  - It never unmasks floating-point faults: SDL and the libraries below it always run with them masked.
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Console.h"
#include "rtl/ConsoleQueue.h"
#include "rtl/Errors.h"
#include "vcl/Backend.h"
#include "vcl/Forms.h"

// Last: Xlib, which SDL's system header brings in, defines many short macros.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xproto.h>
#include <X11/Xresource.h>

// Xlib names its event types by macros, and one is a method of the form.
constexpr int XKeyPressEvent = KeyPress;
constexpr unsigned XAltMask = Mod1Mask;
#undef KeyPress

namespace vcl {

namespace {

using rtl::TMaskedFaults;

// ------------------------------------------------------------------ X errors

// SDL wakes its event wait by a message to a window over a second display
// connection; the server may handle it only after the window (an error box)
// is gone. Xlib's default handler would end the program over that error.
XErrorHandler PreviousXErrorHandler = nullptr;

int IgnoreLateWakeup(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return PreviousXErrorHandler != nullptr ? PreviousXErrorHandler(display, error) : 0;
}

// The name messages start with, as GNU programs name themselves: the one
// the program was started by, or, started without any arguments at all
// (argc 0), the executable's own file name.
std::string ProgramName() {
  if (program_invocation_short_name[0] != '\0') return program_invocation_short_name;
  char path[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof path) return "";
  const std::string_view file(path, static_cast<std::size_t>(size));
  return std::string(file.substr(file.rfind('/') + 1));
}

// A server that goes away (killed, or its session ended) leaves nothing to
// show or to wait for. Xlib's default handler would say so in its own words
// and then end the program; this says it as the program's other messages do.
// Nothing may touch the dead connection afterwards, so no clean-up runs.
int LostDisplay(Display* display) {
  std::cerr << ProgramName() << ": lost the display " << DisplayString(display)
            << ": the X server closed the connection" << std::endl;
  std::_Exit(1);
}

// ---------------------------------------------------------------- box font

// Printable ASCII, hand-drawn on a 5 × 9 grid: rows 0 to 6 stand on the
// baseline, rows 7 and 8 hold descenders. Works on servers without any fonts.
constexpr int GlyphColumns = 5, GlyphRows = 9, Advance = 6, LineHeight = 13;
constexpr const char* Glyphs[95] = {
    "..... ..... ..... ..... ..... ..... ..... ..... .....",  // space
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.. ..... .....",  // !
    ".#.#. .#.#. .#.#. ..... ..... ..... ..... ..... .....",  // "
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#. ..... .....",  // #
    "..#.. .#### #.#.. .###. ..#.# ####. ..#.. ..... .....",  // $
    "##... ##..# ...#. ..#.. .#... #..## ...## ..... .....",  // %
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.# ..... .....",  // &
    "..#.. ..#.. .#... ..... ..... ..... ..... ..... .....",  // '
    "...#. ..#.. .#... .#... .#... ..#.. ...#. ..... .....",  // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#... ..... .....",  // )
    "..... ..#.. #.#.# .###. #.#.# ..#.. ..... ..... .....",  // *
    "..... ..#.. ..#.. ##### ..#.. ..#.. ..... ..... .....",  // +
    "..... ..... ..... ..... ..... .##.. ..#.. .#... .....",  // ,
    "..... ..... ..... ##### ..... ..... ..... ..... .....",  // -
    "..... ..... ..... ..... ..... .##.. .##.. ..... .....",  // .
    "..... ....# ...#. ..#.. .#... #.... ..... ..... .....",  // /
    ".###. #...# #..## #.#.# ##..# #...# .###. ..... .....",  // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###. ..... .....",  // 1
    ".###. #...# ....# ...#. ..#.. .#... ##### ..... .....",  // 2
    "##### ...#. ..#.. ...#. ....# #...# .###. ..... .....",  // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#. ..... .....",  // 4
    "##### #.... ####. ....# ....# #...# .###. ..... .....",  // 5
    "..##. .#... #.... ####. #...# #...# .###. ..... .....",  // 6
    "##### ....# ...#. ..#.. .#... .#... .#... ..... .....",  // 7
    ".###. #...# #...# .###. #...# #...# .###. ..... .....",  // 8
    ".###. #...# #...# .#### ....# ...#. .##.. ..... .....",  // 9
    "..... .##.. .##.. ..... .##.. .##.. ..... ..... .....",  // :
    "..... .##.. .##.. ..... .##.. ..#.. .#... ..... .....",  // ;
    "...#. ..#.. .#... #.... .#... ..#.. ...#. ..... .....",  // <
    "..... ..... ##### ..... ##### ..... ..... ..... .....",  // =
    ".#... ..#.. ...#. ....# ...#. ..#.. .#... ..... .....",  // >
    ".###. #...# ....# ...#. ..#.. ..... ..#.. ..... .....",  // ?
    ".###. #...# ....# .##.# #.#.# #.#.# .###. ..... .....",  // @
    ".###. #...# #...# #...# ##### #...# #...# ..... .....",  // A
    "####. #...# #...# ####. #...# #...# ####. ..... .....",  // B
    ".###. #...# #.... #.... #.... #...# .###. ..... .....",  // C
    "###.. #..#. #...# #...# #...# #..#. ###.. ..... .....",  // D
    "##### #.... #.... ####. #.... #.... ##### ..... .....",  // E
    "##### #.... #.... ####. #.... #.... #.... ..... .....",  // F
    ".###. #...# #.... #.### #...# #...# .#### ..... .....",  // G
    "#...# #...# #...# ##### #...# #...# #...# ..... .....",  // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###. ..... .....",  // I
    "..### ...#. ...#. ...#. ...#. #..#. .##.. ..... .....",  // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...# ..... .....",  // K
    "#.... #.... #.... #.... #.... #.... ##### ..... .....",  // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...# ..... .....",  // M
    "#...# #...# ##..# #.#.# #..## #...# #...# ..... .....",  // N
    ".###. #...# #...# #...# #...# #...# .###. ..... .....",  // O
    "####. #...# #...# ####. #.... #.... #.... ..... .....",  // P
    ".###. #...# #...# #...# #.#.# #..#. .##.# ..... .....",  // Q
    "####. #...# #...# ####. #.#.. #..#. #...# ..... .....",  // R
    ".#### #.... #.... .###. ....# ....# ####. ..... .....",  // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..... .....",  // T
    "#...# #...# #...# #...# #...# #...# .###. ..... .....",  // U
    "#...# #...# #...# #...# #...# .#.#. ..#.. ..... .....",  // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#. ..... .....",  // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...# ..... .....",  // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.. ..... .....",  // Y
    "##### ....# ...#. ..#.. .#... #.... ##### ..... .....",  // Z
    ".###. .#... .#... .#... .#... .#... .###. ..... .....",  // [
    "..... #.... .#... ..#.. ...#. ....# ..... ..... .....",  // backslash
    ".###. ...#. ...#. ...#. ...#. ...#. .###. ..... .....",  // ]
    "..#.. .#.#. #...# ..... ..... ..... ..... ..... .....",  // ^
    "..... ..... ..... ..... ..... ..... ..... ##### .....",  // _
    ".#... ..#.. ...#. ..... ..... ..... ..... ..... .....",  // `
    "..... ..... .###. ....# .#### #...# .#### ..... .....",  // a
    "#.... #.... #.##. ##..# #...# #...# ####. ..... .....",  // b
    "..... ..... .###. #.... #.... #...# .###. ..... .....",  // c
    "....# ....# .##.# #..## #...# #...# .#### ..... .....",  // d
    "..... ..... .###. #...# ##### #.... .###. ..... .....",  // e
    "..##. .#..# .#... ###.. .#... .#... .#... ..... .....",  // f
    "..... ..... .#### #...# #...# #...# .#### ....# .###.",  // g
    "#.... #.... #.##. ##..# #...# #...# #...# ..... .....",  // h
    "..#.. ..... .##.. ..#.. ..#.. ..#.. .###. ..... .....",  // i
    "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##..",  // j
    "#.... #.... #..#. #.#.. ##... #.#.. #..#. ..... .....",  // k
    ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###. ..... .....",  // l
    "..... ..... ##.#. #.#.# #.#.# #...# #...# ..... .....",  // m
    "..... ..... #.##. ##..# #...# #...# #...# ..... .....",  // n
    "..... ..... .###. #...# #...# #...# .###. ..... .....",  // o
    "..... ..... ####. #...# #...# #...# ####. #.... #....",  // p
    "..... ..... .#### #...# #...# #...# .#### ....# ....#",  // q
    "..... ..... #.##. ##..# #.... #.... #.... ..... .....",  // r
    "..... ..... .###. #.... .###. ....# ####. ..... .....",  // s
    ".#... .#... ###.. .#... .#... .#..# ..##. ..... .....",  // t
    "..... ..... #...# #...# #...# #..## .##.# ..... .....",  // u
    "..... ..... #...# #...# #...# .#.#. ..#.. ..... .....",  // v
    "..... ..... #...# #...# #.#.# #.#.# .#.#. ..... .....",  // w
    "..... ..... #...# .#.#. ..#.. .#.#. #...# ..... .....",  // x
    "..... ..... #...# #...# #...# #...# .#### ....# .###.",  // y
    "..... ..... ##### ...#. ..#.. .#... ##### ..... .....",  // z
    "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#. ..... .....",  // {
    "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..... .....",  // |
    ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#... ..... .....",  // }
    "..... ..... .#... #.#.# ...#. ..... ..... ..... .....",  // ~
};

int TextWidth(std::string_view text) { return text.empty() ? 0 : static_cast<int>(text.size()) * Advance - 1; }

void FillBox(SDL_Surface* surface, int x, int y, int w, int h, Uint32 colour) {
  SDL_Rect rect{x, y, w, h};
  SDL_FillRect(surface, &rect, colour);
}

Uint32 Colour(SDL_Surface* surface, Uint32 rgb) {
  return SDL_MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void DrawText(SDL_Surface* surface, int x, int y, std::string_view text, Uint32 colour) {
  for (const char c : text) {
    const int code = static_cast<unsigned char>(c);
    const char* glyph = Glyphs[(code < 32 || code > 126 ? '?' : code) - 32];
    for (int row = 0; row < GlyphRows; ++row)
      for (int column = 0; column < GlyphColumns; ++column)
        if (glyph[row * (GlyphColumns + 1) + column] == '#') FillBox(surface, x + column, y + row, 1, 1, colour);
    x += Advance;
  }
}

// The message in lines of at most MaxColumns characters, broken at spaces
// where possible. A character beyond ASCII shows as one "?".
std::vector<std::string> WrapText(const std::string& text) {
  constexpr std::size_t MaxColumns = 64;
  std::vector<std::string> lines{std::string()};
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c == '\r') continue;
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (c >= 0x80 && c < 0xC0) continue;  // the rest of a UTF-8 sequence
    std::string& line = lines.back();
    if (line.size() == MaxColumns) {
      const std::size_t space = line.rfind(' ');
      std::string rest;
      if (space != std::string::npos && space > 0) {
        rest = line.substr(space + 1);
        line.erase(space);
      }
      lines.push_back(rest);
    }
    lines.back() += c < 0x20 || c >= 0x80 ? '?' : static_cast<char>(c);
  }
  return lines;
}

// Where everything of an error box goes, in box coordinates.
struct TBoxLayout {
  std::vector<std::string> Lines;
  int Width = 0, Height = 0, Strip = 0;
  SDL_Rect Sign{}, Text{}, Button{};
};

TBoxLayout LayOutBox(const std::string& text) {
  constexpr int Margin = 20, SignSize = 32, Gap = 14, StripHeight = 44, ButtonWidth = 76, ButtonHeight = 24;
  TBoxLayout box;
  box.Lines = WrapText(text);
  int textWidth = 0;
  for (const std::string& line : box.Lines) textWidth = std::max(textWidth, TextWidth(line));
  const int textHeight = static_cast<int>(box.Lines.size()) * LineHeight - (LineHeight - GlyphRows);
  const int top = std::max(SignSize, textHeight);
  box.Width = std::max(Margin + SignSize + Gap + textWidth + Margin, 260);
  box.Strip = Margin + top + Margin;
  box.Height = box.Strip + StripHeight;
  box.Sign = {Margin, Margin + (top - SignSize) / 2, SignSize, SignSize};
  box.Text = {Margin + SignSize + Gap, Margin + (top - textHeight) / 2, textWidth, textHeight};
  box.Button = {box.Width - 12 - ButtonWidth, box.Strip + (StripHeight - ButtonHeight) / 2, ButtonWidth, ButtonHeight};
  return box;
}

void PaintBox(SDL_Window* window, const TBoxLayout& box, bool pressed) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  FillBox(surface, 0, 0, box.Width, box.Strip, Colour(surface, 0xFFFFFF));
  FillBox(surface, 0, box.Strip, box.Width, box.Height - box.Strip, Colour(surface, 0xF0F0F0));
  // The error sign: a red disc with a white cross, its pixels decided at their centres.
  const Uint32 red = Colour(surface, 0xE81123), white = Colour(surface, 0xFFFFFF);
  const double radius = box.Sign.w / 2.0;
  for (int row = 0; row < box.Sign.h; ++row)
    for (int column = 0; column < box.Sign.w; ++column) {
      const double dx = column + 0.5 - radius, dy = row + 0.5 - radius;
      if (dx * dx + dy * dy > radius * radius) continue;
      const bool cross = std::abs(dx) <= 6.5 && std::abs(dy) <= 6.5 && (std::abs(dx - dy) <= 2 || std::abs(dx + dy) <= 2);
      FillBox(surface, box.Sign.x + column, box.Sign.y + row, 1, 1, cross ? white : red);
    }
  const Uint32 black = Colour(surface, 0x000000);
  for (std::size_t k = 0; k < box.Lines.size(); ++k)
    DrawText(surface, box.Text.x, box.Text.y + static_cast<int>(k) * LineHeight, box.Lines[k], black);
  // The default button: a blue frame, lighter inside while pressed.
  const SDL_Rect& b = box.Button;
  FillBox(surface, b.x, b.y, b.w, b.h, Colour(surface, 0x0078D7));
  FillBox(surface, b.x + 1, b.y + 1, b.w - 2, b.h - 2, Colour(surface, pressed ? 0xCCE4F7 : 0xE1E1E1));
  DrawText(surface, b.x + (b.w - TextWidth("OK")) / 2, b.y + (b.h - 7) / 2, "OK", black);
  // A frame keeps the box apart from the form where no window manager draws one.
  const Uint32 frame = Colour(surface, 0x707070);
  FillBox(surface, 0, 0, box.Width, 1, frame);
  FillBox(surface, 0, box.Height - 1, box.Width, 1, frame);
  FillBox(surface, 0, 0, 1, box.Height, frame);
  FillBox(surface, box.Width - 1, 0, 1, box.Height, frame);
  SDL_UpdateWindowSurface(window);
}

bool DismissesBox(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
}

bool Inside(const SDL_Rect& rect, int x, int y) {
  return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

// ------------------------------------------------------------------ the form

class TSdlBackend final : public TBackend {
 public:
  TSdlBackend();
  ~TSdlBackend() override;
  TSdlBackend(const TSdlBackend&) = delete;
  TSdlBackend& operator=(const TSdlBackend&) = delete;

  bool Run(TForm& form) override;
  void Present(TForm& form) override;
  bool ShowErrorBox(const std::string& caption, const std::string& text) override;
  int ScreenPixelsPerInch() override;

 private:
  bool Fail(const char* what);
  bool InitVideo();
  // The next event; meanwhile writes what the console takes.
  bool WaitEvent(SDL_Event& event);
  void Close();
  void MouseButton(TForm& form, const SDL_MouseButtonEvent& event);
  void KeyDown(TForm& form, const SDL_KeyboardEvent& event);
  void TextInput(TForm& form, const SDL_TextInputEvent& event);

  rtl::TConsoleQueue FConsole;
  std::ostream FOutput{&FConsole};
  // The error number of a queued write that failed outside any event handler.
  int FConsoleError = 0;

  bool FVideo = false;
  SDL_Window* FWindow = nullptr;
  TForm* FForm = nullptr;
  bool FClosing = false;
  // The image under the left press that may still become a click.
  TImage* FPressed = nullptr;
  // Whether Alt or Ctrl was held at the last key press; its text input follows it.
  bool FAltHeld = false, FCtrlHeld = false;
  // The X modifier state of the last key press, where the display is X11.
  unsigned FXKeyState = 0;
  bool FHaveXKeyState = false;
};

TSdlBackend::TSdlBackend() { rtl::SetOutput(&FOutput); }

TSdlBackend::~TSdlBackend() { rtl::SetOutput(nullptr); }

bool TSdlBackend::Fail(const char* what) {
  std::cerr << ProgramName() << ": " << what << ": " << SDL_GetError() << std::endl;
  return false;
}

bool TSdlBackend::InitVideo() {
  if (FVideo) return true;
  // SDL's default GL-backed window surface is slow to start, large, and
  // Mesa's software renderer faults on unmasked floating-point exceptions.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing an error box shown before the form must not end the program.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (chosen == nullptr) {
    if (x11 == nullptr && wayland == nullptr) {
      SDL_SetError("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
      return false;
    }
    // Only the display the session names is tried: other drivers would write
    // their own complaints to standard error, and one without a screen would
    // run the window unseen.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 != nullptr ? "x11" : "wayland");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (chosen == nullptr) SDL_SetError("the display %s does not answer", x11 != nullptr ? x11 : wayland);
    return false;
  }
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    PreviousXErrorHandler = XSetErrorHandler(IgnoreLateWakeup);
    XSetIOErrorHandler(LostDisplay);
  }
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
    return false;
  }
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
        if (event.syswm.msg->subsystem == SDL_SYSWM_X11 && event.syswm.msg->msg.x11.event.type == XKeyPressEvent) {
          FXKeyState = event.syswm.msg->msg.x11.event.xkey.state;
          FHaveXKeyState = true;
        }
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
  FPressed = nullptr;
  if (FWindow != nullptr) SDL_HideWindow(FWindow);
}

void TSdlBackend::MouseButton(TForm& form, const SDL_MouseButtonEvent& event) {
  if (event.button != SDL_BUTTON_LEFT) return;
  if (event.state == SDL_PRESSED) {
    // An even press count is the second press of a double click.
    FPressed = event.clicks % 2 == 1 && !FConsole.Full() ? form.ImageAt(event.x, event.y) : nullptr;
    return;
  }
  // SDL keeps reporting the button after the pointer left the window, so a
  // release outside the image arrives here with its real position.
  TImage* pressed = FPressed;
  FPressed = nullptr;
  if (pressed != nullptr && pressed->Contains(event.x, event.y)) pressed->Click();
}

void TSdlBackend::KeyDown(TForm& form, const SDL_KeyboardEvent& event) {
  // On X11 AltGr is a level shift of its own (ISO_Level3_Shift) that SDL
  // reports as right Alt; the X state tells it from Alt (Meta), which is Mod1.
  FAltHeld = FHaveXKeyState ? (FXKeyState & XAltMask) != 0 : (event.keysym.mod & KMOD_ALT) != 0;
  FCtrlHeld = (event.keysym.mod & KMOD_CTRL) != 0;
  FHaveXKeyState = false;
  // Alt combinations are menu commands on the desktop, never characters.
  if (FAltHeld || FConsole.Full()) return;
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
      if (FCtrlHeld && event.keysym.sym >= SDLK_a && event.keysym.sym <= SDLK_z)
        key = static_cast<char>(event.keysym.sym & 0x1F);
      break;
  }
  if (key != 0) form.KeyPress(key);
}

void TSdlBackend::TextInput(TForm& form, const SDL_TextInputEvent& event) {
  // X11 sends text for Alt and Ctrl combinations (Alt+x, Ctrl+1) that make no
  // character on the desktop; Ctrl with a letter is handled as a key above.
  if (FAltHeld || FCtrlHeld || FConsole.Full() || event.text[0] == '\0') return;
  // The handler takes one character; the first byte stands for the text.
  form.KeyPress(event.text[0]);
}

void TSdlBackend::Present(TForm& form) {
  if (FWindow == nullptr || FClosing) return;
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

int TSdlBackend::ScreenPixelsPerInch() {
  // Desktops set their text scaling in the X resource Xft.dpi, which GTK and
  // Qt programs follow too. A value too large for a window to be of use is
  // cut, so the image's bitmap stays of a sensible size.
  constexpr double Designed = 96, Largest = 480;
  if (SDL_getenv("DISPLAY") == nullptr) return static_cast<int>(Designed);
  // SDL is not started yet: the form is scaled before its first drawing.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return static_cast<int>(Designed);
  double dpi = 0;
  if (const char* resources = XResourceManagerString(display); resources != nullptr) {
    XrmInitialize();
    if (XrmDatabase database = XrmGetStringDatabase(resources); database != nullptr) {
      char* type = nullptr;
      XrmValue value{};
      if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
        dpi = std::strtod(value.addr, nullptr);
      XrmDestroyDatabase(database);
    }
  }
  XCloseDisplay(display);
  if (!(dpi >= Designed)) return static_cast<int>(Designed);
  return static_cast<int>(std::lround(std::min(dpi, Largest)));
}

bool TSdlBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
  TMaskedFaults masked;
  if (FClosing || !InitVideo()) return false;
  const TBoxLayout box = LayOutBox(text);

  // Centred over the form, or on the screen before the form is shown, and
  // moved just enough to lie wholly on the screen.
  const int display = FWindow != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(FWindow)) : 0;
  SDL_Rect area{0, 0, box.Width, box.Height};
  if (SDL_GetDisplayUsableBounds(display, &area) != 0) SDL_GetDisplayBounds(display, &area);
  int centreX = area.x + area.w / 2, centreY = area.y + area.h / 2;
  if (FWindow != nullptr && (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_SHOWN) != 0) {
    int x, y, w, h;
    SDL_GetWindowPosition(FWindow, &x, &y);
    SDL_GetWindowSize(FWindow, &w, &h);
    centreX = x + w / 2;
    centreY = y + h / 2;
  }
  const int x = std::max(area.x, std::min(centreX - box.Width / 2, area.x + area.w - box.Width));
  const int y = std::max(area.y, std::min(centreY - box.Height / 2, area.y + area.h - box.Height));

  SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
  SDL_Window* window =
      SDL_CreateWindow(caption.c_str(), x, y, box.Width, box.Height, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
  SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "");
  if (window == nullptr) return false;
  if (FWindow != nullptr) SDL_SetWindowModalFor(window, FWindow);
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  PaintBox(window, box, false);

  const Uint32 boxId = SDL_GetWindowID(window);
  const Uint32 formId = FWindow != nullptr ? SDL_GetWindowID(FWindow) : 0;
  bool dismissed = false, buttonDown = false;
  SDL_Keycode keyDown = SDLK_UNKNOWN;
  while (!dismissed && !FClosing) {
    SDL_Event event;
    if (!WaitEvent(event)) break;
    switch (event.type) {
      case SDL_QUIT:
        Close();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.windowID == boxId) {
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) dismissed = true;
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED) PaintBox(window, box, buttonDown);
        } else if (formId != 0 && event.window.windowID == formId) {
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) Close();
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED && FForm != nullptr) Present(*FForm);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // The box answers the release of a key pressed while it was up, so
        // the release of the key that raised the error does not dismiss it.
        if (event.key.windowID != boxId || !DismissesBox(event.key.keysym.sym)) break;
        if (event.type == SDL_KEYDOWN)
          keyDown = event.key.keysym.sym;
        else if (keyDown == event.key.keysym.sym)
          dismissed = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.windowID == boxId && event.button.button == SDL_BUTTON_LEFT &&
            Inside(box.Button, event.button.x, event.button.y)) {
          buttonDown = true;
          PaintBox(window, box, true);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.windowID == boxId && event.button.button == SDL_BUTTON_LEFT && buttonDown) {
          buttonDown = false;
          PaintBox(window, box, false);
          if (Inside(box.Button, event.button.x, event.button.y)) dismissed = true;
        }
        break;
      default:
        // Input to the form is dropped: the box is modal.
        break;
    }
  }
  SDL_DestroyWindow(window);
  // What reached the form meanwhile does not count either.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
  FPressed = nullptr;
  FHaveXKeyState = false;
  if (FWindow != nullptr && !FClosing) {
    SDL_RaiseWindow(FWindow);
    SDL_SetWindowInputFocus(FWindow);
  }
  return true;
}

}  // namespace

std::unique_ptr<TBackend> CreateDefaultBackend() { return std::make_unique<TSdlBackend>(); }

}  // namespace vcl
