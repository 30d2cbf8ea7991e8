// Where the SDL backend's events come from: SDL's queue, waited on with a
// time limit and woken from another thread, and on Wayland the compositor's
// connection, which the backend watches itself (sdl/Wayland.h) so that a
// compositor that goes away is seen and never spun on.
#pragma once

#include <optional>
#include <string>

#include <SDL.h>

#include "vcl/sdl/Wayland.h"

namespace vcl::sdl {

// What is left of `timeout` ms (-1: no limit) begun at SDL's tick `start`.
int Remaining(int timeout, Uint32 start);

class TEventSource {
 public:
  // Once SDL's video runs: registers the wake-up event and, on Wayland,
  // takes the connection to `display`. False, with SDL_GetError saying why,
  // when it cannot.
  bool Start(bool wayland, const std::string& display);

  // The next SDL event, waiting for at most `timeout` ms (-1: no limit).
  // False when the time ran out, a `wakeable` wait was woken, or the display
  // went away (TakeLoss then says why).
  bool Next(SDL_Event& event, int timeout, bool wakeable);
  // Ends the wakeable wait that runs now, or the next one. Any thread; a
  // wake that comes while a wait is not wakeable waits for the next one.
  void Wake();

  // Why the display went away, the first time it is asked after it did;
  // afterwards, and while the display stands, nothing. Nothing of SDL's may
  // run once it is gone.
  std::optional<std::string> TakeLoss();
  bool Lost() const { return FLost; }
  // Why the display went away, however often asked; empty while it stands.
  const std::string& Loss() {
    CheckConnection();
    return FReason;
  }
  // The program is closing: a compositor that goes away now ends nothing.
  void Release() { FConnection.Release(); }

 private:
  bool NextOnWayland(SDL_Event& event, int timeout, bool wakeable);
  // Whether the display is gone, asking the Wayland connection.
  bool CheckConnection();
  void Lose(std::string reason);

  TWaylandConnection FConnection;
  // The event type that Wake pushes; 0 before the video starts.
  Uint32 FWakeType = 0;
  bool FLost = false;
  std::string FReason;
  // Not taken yet.
  bool FLossPending = false;
};

}  // namespace vcl::sdl
