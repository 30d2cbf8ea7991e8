#include "vcl/sdl/Wayland.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <SDL_syswm.h>
#include <wayland-client-core.h>

#include "rtl/Program.h"
#include "vcl/wayland/Loss.h"

namespace vcl::sdl {

namespace {

// How long the watchdog leaves the backend to report a hang-up itself: far
// more than a drawing takes, well under what a user would call a hang.
constexpr int GraceTime = 500;

void Signal(int fd) {
  const std::uint64_t one = 1;
  // A full counter has been signalled already.
  [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

}  // namespace

TWaylandConnection::~TWaylandConnection() {
  if (FWatchdog.joinable()) {
    Signal(FStop);
    FWatchdog.join();
  }
  if (FWake >= 0) close(FWake);
  if (FStop >= 0) close(FStop);
}

bool TWaylandConnection::Attach(const std::string& name) {
  if (FDisplay != nullptr) return true;
  // SDL gives its connection only through a window's system information.
  SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  const bool wayland = SDL_GetWindowWMInfo(probe, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WAYLAND;
  SDL_DestroyWindow(probe);
  if (!wayland) {
    SDL_SetError("SDL gives no Wayland connection");
    return false;
  }
  FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  FStop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FWake < 0 || FStop < 0) {
    SDL_SetError("%s", std::strerror(errno));
    return false;
  }
  FDisplay = info.info.wl.display;
  FName = name;
  FWatchdog = std::thread([this] { Watch(); });
  return true;
}

std::string TWaylandConnection::Failure() {
  if (FDisplay == nullptr) return {};
  // A dispatch that fails part way leaves the rest queued: harmless, as
  // nothing pumps once the failure is known.
  if (wl_display_get_error(FDisplay) == 0) wl_display_dispatch_pending(FDisplay);
  const int error = wl_display_get_error(FDisplay);
  if (error == 0) return {};
  FSettled = true;
  return "lost the display " + FName + ": " + wayland::LossReason(FDisplay, error);
}

bool TWaylandConnection::Wait(int timeout, bool wakeable) {
  // Events queued already are for SDL's next pump: nothing to wait for.
  if (wl_display_prepare_read(FDisplay) != 0) return false;
  // What could not be sent now goes with the next flush.
  wl_display_flush(FDisplay);
  pollfd watched[2] = {{wl_display_get_fd(FDisplay), POLLIN, 0}, {FWake, POLLIN, 0}};
  const int ready = poll(watched, wakeable ? 2 : 1, timeout);
  // A hang-up is read too: the read records the failure.
  if (ready > 0 && watched[0].revents != 0)
    wl_display_read_events(FDisplay);
  else
    wl_display_cancel_read(FDisplay);
  if (!wakeable || ready <= 0 || (watched[1].revents & POLLIN) == 0) return false;
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = read(FWake, &count, sizeof count);
  return true;
}

void TWaylandConnection::Wake() {
  if (FWake >= 0) Signal(FWake);
}

void TWaylandConnection::Release() { FSettled = true; }

void TWaylandConnection::Watch() {
  // No events asked for: poll reports only the compositor's hang-up.
  pollfd watched[2] = {{wl_display_get_fd(FDisplay), 0, 0}, {FStop, POLLIN, 0}};
  while (poll(watched, 2, -1) < 0)
    if (errno != EINTR) return;
  if (watched[1].revents != 0 || (watched[0].revents & (POLLHUP | POLLERR)) == 0) return;
  while (poll(&watched[1], 1, GraceTime) < 0)
    if (errno != EINTR) break;
  if (watched[1].revents != 0 || FSettled) return;
  // The backend is stuck in a library that does not see the loss: nothing
  // on the main thread can be trusted to end, and nothing may touch the
  // connection, so the program ends here.
  rtl::Complain("lost the display " + FName + ": the compositor closed the connection");
  std::_Exit(EXIT_FAILURE);
}

}  // namespace vcl::sdl
