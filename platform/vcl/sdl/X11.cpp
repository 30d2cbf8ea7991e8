#include "vcl/sdl/X11.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rtl/Program.h"

// Last: Xlib defines many short macros.
#include <SDL_syswm.h>
#include <X11/Xproto.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xext.h>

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
  rtl::Complain(std::string("lost the display ") + DisplayString(display) + ": the X server closed the connection");
  std::_Exit(1);
}

// The connection ConnectX11 made, kept for XftDpi.
Display* Connected = nullptr;

int IgnoreMissingExtension(Display*, const char*, const char*) { return 0; }

// What `open` writes to standard error while it runs, and its result. libxcb
// writes the reason a server refused a connection straight to file 2, with
// no line end, and no call returns it: taking it from there is the only way
// to give it in the program's words. The program is still single-threaded
// here, so nothing else writes meanwhile.
template <typename TOpen>
auto CaptureStandardError(std::string& captured, TOpen open) {
  int ends[2];
  const int saved = dup(STDERR_FILENO);
  if (saved < 0 || pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (saved >= 0) close(saved);
    return open();
  }
  std::fflush(stderr);
  dup2(ends[1], STDERR_FILENO);
  close(ends[1]);
  auto result = open();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  char buffer[512];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) captured.append(buffer, static_cast<size_t>(got));
  close(ends[0]);
  return result;
}

}  // namespace

std::string ConnectX11(const char* name) {
  if (Connected != nullptr) return {};
  std::string refusal;
  Connected = CaptureStandardError(refusal, [name] { return XOpenDisplay(name); });
  if (Connected != nullptr) return {};
  while (!refusal.empty() && (refusal.back() == '\n' || refusal.back() == ' ' || refusal.back() == '.'))
    refusal.pop_back();
  const std::string display = std::string("the display ") + (name != nullptr ? name : "");
  if (refusal.empty()) return display + " does not answer";
  return display + " refused the connection: " + refusal;
}

std::string ScreenVisual() {
  if (Connected == nullptr) return {};
  const int screen = DefaultScreen(Connected);
  static const char* const Classes[] = {"StaticGray", "GrayScale", "StaticColor", "PseudoColor", "TrueColor", "DirectColor"};
  const int kind = DefaultVisual(Connected, screen)->c_class;
  return std::to_string(DefaultDepth(Connected, screen)) + "-bit " +
         (kind >= 0 && kind < 6 ? Classes[kind] : "unknown");
}

void QuietMissingExtensions() { XSetExtensionErrorHandler(IgnoreMissingExtension); }

double XftDpi() {
  if (SDL_getenv("DISPLAY") == nullptr) return 0;
  Display* display = Connected != nullptr ? Connected : XOpenDisplay(nullptr);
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
  if (display != Connected) XCloseDisplay(display);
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
