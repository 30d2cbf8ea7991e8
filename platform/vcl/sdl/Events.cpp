// The SDL backend's event waits. What they do: sdl/Events.h.
#include "vcl/sdl/Events.h"

#include <algorithm>
#include <utility>

namespace vcl::sdl {

namespace {

// How often a held key is looked at, in ms: finer than any key repeat.
constexpr int KeyRepeatCheck = 10;

}  // namespace

// With a timeout of 100 and 30 ms spent, 70 remain. The unsigned subtraction stays right when the
// tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
int Remaining(int timeout, Uint32 start) {
  if (timeout < 0) return -1;
  const Uint32 spent = SDL_GetTicks() - start;
  return spent >= static_cast<Uint32>(timeout) ? 0 : timeout - static_cast<int>(spent);
}

bool TEventSource::Start(bool wayland, const std::string& display) {
  if (wayland && !FConnection.Attach(display)) return false;
  FWakeType = SDL_RegisterEvents(1);
  // SDL has no event numbers left. Start still succeeds, and 0 tells Next and Wake that there is
  // no wake event.
  if (FWakeType == static_cast<Uint32>(-1)) FWakeType = 0;
  return true;
}

bool TEventSource::Next(SDL_Event& event, int timeout, bool wakeable) {
  if (FLost) return false;
  if (FConnection.Attached()) return NextOnWayland(event, timeout, wakeable);
  for (;;) {
    int got = 0;
    if (timeout < 0) {
      got = SDL_WaitEvent(&event);
      // Without a time limit, 0 can only mean an error, so it counts as losing the display; in the
      // timed branch it ends the wait without a loss.
      if (got == 0) {
        Lose(std::string("lost the window's events: ") + SDL_GetError());
        return false;
      }
    } else {
      got = timeout == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
      if (got == 0) return false;
    }
    if (FWakeType == 0 || event.type != FWakeType) return true;
    if (wakeable) return false;
  }
}

bool TEventSource::NextOnWayland(SDL_Event& event, int timeout, bool wakeable) {
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    // Asked before each poll, because SDL must not touch a connection that is gone.
    if (CheckConnection()) return false;
    // Polling comes before the time check, so a timeout of 0 still delivers an event that is
    // already queued.
    if (SDL_PollEvent(&event) != 0) return true;
    int left = Remaining(timeout, start);
    if (left == 0) return false;
    // SDL repeats a held key itself, when it pumps: while one is down, it
    // pumps often enough.
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    // No limit is -1, which std::min would pick over 10, hence the separate case; 500 ms left
    // becomes 10.
    if (std::any_of(keys, keys + count, [](Uint8 down) { return down != 0; }))
      left = left < 0 ? KeyRepeatCheck : std::min(left, KeyRepeatCheck);
    if (FConnection.Wait(left, wakeable)) return false;
  }
}

void TEventSource::Wake() {
  if (FConnection.Attached()) {
    FConnection.Wake();
    return;
  }
  if (FWakeType == 0) return;
  SDL_Event event{};
  event.type = FWakeType;
  SDL_PushEvent(&event);
}

bool TEventSource::CheckConnection() {
  if (!FLost && FConnection.Attached())
    if (std::string failure = FConnection.Failure(); !failure.empty()) Lose(std::move(failure));
  return FLost;
}

std::optional<std::string> TEventSource::TakeLoss() {
  // The flag is cleared only once the loss is certain, so the first call after it gets the reason
  // and later ones get nothing.
  if (!CheckConnection() || !std::exchange(FLossPending, false)) return std::nullopt;
  return FReason;
}

void TEventSource::Lose(std::string reason) {
  // The first reason stands; later failures neither replace it nor make it pending again.
  if (FLost) return;
  FLost = true;
  FLossPending = true;
  FReason = std::move(reason);
}

}  // namespace vcl::sdl
