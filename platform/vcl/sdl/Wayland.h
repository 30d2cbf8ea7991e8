// What the SDL backend needs of Wayland that SDL 2.26 does not give: a wait
// on the compositor's connection that cannot spin once the connection has
// failed, and that failure in the program's own words. Only these files
// include the Wayland client library.
//
// Why SDL's own wait will not do: when the compositor goes away while events
// wait in the connection's queue (read from the socket by Mesa while it
// presented a frame, say), libwayland keeps them there and fails every
// dispatch, and libdecor's cairo plugin, which SDL calls first in every pump
// and wait, loops on "dispatch until the queue is empty" for ever. SDL itself
// turns a failed connection into SDL_QUIT, which reads as the user's close.
// So the backend never lets SDL wait on Wayland: it hands queued events to
// SDL's listeners itself, asks whether the connection still stands before
// every pump, and waits on the connection's socket here. Its own wake-ups
// come through an eventfd, not through the compositor.
//
// Where SDL loops by itself (it waits for the first configure of every window
// it shows, and does not stop when the connection fails), a watchdog thread
// ends the program: it sees the compositor hang up, gives the backend a
// moment to report the loss as usual, and otherwise says so and ends with
// exit code 1, as Xlib's I/O error handler does on X11 (sdl/X11.h).
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include <SDL.h>

struct wl_display;

namespace vcl::sdl {

class TWaylandConnection {
 public:
  TWaylandConnection() = default;
  ~TWaylandConnection();
  TWaylandConnection(const TWaylandConnection&) = delete;
  TWaylandConnection& operator=(const TWaylandConnection&) = delete;

  // Takes SDL's connection once SDL runs on the wayland driver; `name` is
  // the display as the user knows it ("wayland-0"), for messages. False,
  // with SDL_GetError saying why, when it cannot.
  bool Attach(const std::string& name);
  bool Attached() const { return FDisplay != nullptr; }

  // Why the connection is gone, in the program's words ("lost the display
  // wayland-0: the compositor closed the connection"), or empty while it
  // stands. Hands what other readers have queued to SDL's listeners first,
  // so nothing waits in the queue when SDL pumps next.
  std::string Failure();

  // Waits until the compositor has sent something (read, for SDL's next
  // pump), at most `timeout` ms (-1: no limit). With `wakeable`, Wake ends
  // the wait too, and the result says so; otherwise a wake waits for the
  // next wakeable wait.
  bool Wait(int timeout, bool wakeable);
  // Ends the wakeable wait that runs now, or the next one. Any thread.
  void Wake();

  // The program is closing: nothing touches the connection any more, and a
  // compositor that goes away now ends nothing.
  void Release();

 private:
  void Watch();

  wl_display* FDisplay = nullptr;
  std::string FName;
  int FWake = -1;
  // Wakes the watchdog to end it.
  int FStop = -1;
  std::thread FWatchdog;
  // Set once the backend has reported the loss, or the program closes.
  std::atomic<bool> FSettled{false};
};

}  // namespace vcl::sdl
