#include "vcl/sdl/X11.h"

#include <cstdlib>
#include <iostream>

#include "rtl/Program.h"

// Last: Xlib defines many short macros.
#include <SDL_syswm.h>
#include <X11/Xproto.h>
#include <X11/Xresource.h>

namespace vcl::sdl {

namespace {

// SDL wakes its event wait by a message to a window over a second display
// connection; the server may handle it only after the window (an error box)
// is gone. Xlib's default handler would end the program over that error.
XErrorHandler PreviousXErrorHandler = nullptr;

int IgnoreLateWakeup(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return PreviousXErrorHandler != nullptr ? PreviousXErrorHandler(display, error) : 0;
}

// A server that goes away (killed, or its session ended) leaves nothing to
// show or to wait for. Xlib's default handler would say so in its own words
// and then end the program; this says it as the program's other messages do.
// Nothing may touch the dead connection afterwards, so no clean-up runs.
int LostDisplay(Display* display) {
  std::cerr << rtl::ProgramName() << ": lost the display " << DisplayString(display)
            << ": the X server closed the connection" << std::endl;
  std::_Exit(1);
}

}  // namespace

double XftDpi() {
  if (SDL_getenv("DISPLAY") == nullptr) return 0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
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
  return dpi;
}

void HandleXErrors() {
  PreviousXErrorHandler = XSetErrorHandler(IgnoreLateWakeup);
  XSetIOErrorHandler(LostDisplay);
}

void TAltState::Note(const SDL_SysWMEvent& event) {
  if (event.msg->subsystem == SDL_SYSWM_X11 && event.msg->msg.x11.event.type == KeyPress) {
    FState = event.msg->msg.x11.event.xkey.state;
    FNoted = true;
  }
}

bool TAltState::AltHeld(const SDL_KeyboardEvent& event) {
  const bool held = FNoted ? (FState & Mod1Mask) != 0 : (event.keysym.mod & KMOD_ALT) != 0;
  FNoted = false;
  return held;
}

}  // namespace vcl::sdl
