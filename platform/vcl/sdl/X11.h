// What the SDL backend needs of X11 that SDL does not give: the screen's
// text scaling, errors in the program's own words, and AltGr told from Alt.
// Only these files include Xlib.
#pragma once

#include <string>

#include <SDL.h>

namespace vcl::sdl {

// Connects to the X display `name` before SDL does, and keeps the connection
// for XftDpi. Empty when the display answered; otherwise why not, in the
// program's words, with the reason the server gave for refusing us ("the
// display :1 refused the connection: Maximum number of clients reached").
std::string ConnectX11(const char* name);

// The screen's default visual, which SDL's windows take, as "8-bit
// PseudoColor", for messages; empty
// without the connection of ConnectX11.
std::string ScreenVisual();

// Before SDL starts on the x11 driver: a missing extension (RANDR, say) is
// no error of ours: SDL does without it, and Xlib's message would only
// worry the user.
void QuietMissingExtensions();

// The X resource Xft.dpi of the display DISPLAY names, which desktops set
// for their text scaling and GTK and Qt programs follow; 0 without it.
// Works before SDL is started, over the connection of ConnectX11 or one of
// its own.
double XftDpi();

// Once SDL runs on the x11 driver: a display that goes away ends the program
// with our message and exit code 1; SDL's late wake-up messages to a window
// already gone are ignored.
void HandleXErrors();

// On X11 AltGr is a level shift of its own (ISO_Level3_Shift) that SDL
// reports as right Alt; the X key event's modifier state tells it from Alt
// (Meta, Mod1). SDL hands the X event over as a window-manager event just
// before its key event.
class TAltState {
 public:
  // Call with every SDL_SYSWMEVENT (SDL_EventState enables them).
  void Note(const SDL_SysWMEvent& event);
  // Whether Alt, not AltGr, is held at this key press.
  bool AltHeld(const SDL_KeyboardEvent& event);
  void Forget() { FNoted = false; }

 private:
  unsigned FState = 0;
  bool FNoted = false;
};

}  // namespace vcl::sdl
