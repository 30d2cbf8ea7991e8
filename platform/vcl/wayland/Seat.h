// The user's pointer and keyboard: the left button's presses and releases
// and key strokes, each with the surface it was meant for, which the
// backend routes (the form, the error box, or neither). Keys repeat here as
// the compositor's repeat information says, since Wayland leaves repeating
// to the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "vcl/Input.h"
#include "vcl/wayland/Cursor.h"
#include "vcl/wayland/Keys.h"

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;

namespace vcl::wayland {

class TDisplay;

class TSeat {
 public:
  using TClock = std::chrono::steady_clock;

  class TSink {
   public:
    virtual ~TSink() = default;
    // The scale of `surface` when it is one of the program's (the pointer
    // then shows the program's arrow over it), 0 for another's (libdecor's
    // title bar).
    virtual int SurfaceScale(wl_surface* surface) = 0;
    // The left button went down or up over `surface` (the one the pointer
    // is on or, while the button is held, was pressed on) at the surface's
    // logical position (x, y) in 1/256 pixels, at `time` ms.
    virtual void Button(wl_surface* surface, std::int32_t x, std::int32_t y, bool pressed, std::uint32_t time) = 0;
    // A key went down (or repeats) while `focus` has the keyboard (null
    // when no surface has it): `sym` is its keysym, `stroke` what it types.
    virtual void KeyDown(wl_surface* focus, std::uint32_t sym, const TKeyStroke& stroke) = 0;
    virtual void KeyUp(wl_surface* focus, std::uint32_t sym) = 0;
  };

  TSeat(TDisplay& display, TSink& sink);
  ~TSeat();
  TSeat(const TSeat&) = delete;
  TSeat& operator=(const TSeat&) = delete;

  // Reports the repeats of the held key that are due by `now`, while
  // `room` says there is room for them (the rest are dropped, not saved up).
  void Repeat(TClock::time_point now, bool room);
  // In how many ms the held key repeats next; -1 when none will.
  int NextRepeatIn(TClock::time_point now) const;
  // Forgets the held key (an error box took the keys).
  void StopRepeat() { FRepeatKey = 0; }

  // The listeners' side.
  void Capabilities(std::uint32_t capabilities);
  void PointerEnter(std::uint32_t serial, wl_surface* surface, std::int32_t x, std::int32_t y);
  void PointerLeave(wl_surface* surface);
  void PointerMotion(std::int32_t x, std::int32_t y);
  void PointerButton(std::uint32_t time, std::uint32_t button, std::uint32_t state);
  void Keymap(std::uint32_t format, int fd, std::uint32_t size);
  void KeyboardEnter(wl_surface* surface);
  void KeyboardLeave();
  void Key(std::uint32_t key, std::uint32_t state);
  void Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
  void RepeatInfo(std::int32_t rate, std::int32_t delay);

 private:
  TDisplay& FDisplay;
  TSink& FSink;
  wl_seat* FSeat = nullptr;
  wl_pointer* FPointer = nullptr;
  wl_keyboard* FKeyboard = nullptr;
  TCursor FCursor;
  TKeys FKeys;
  wl_surface* FPointerSurface = nullptr;
  // The surface the left button went down on, while it is held.
  wl_surface* FPressedSurface = nullptr;
  std::int32_t FX = 0, FY = 0;
  wl_surface* FFocus = nullptr;
  TKeyRepeat FRepeat;
  // The held key that repeats (0: none; evdev codes start at 1), since when,
  // and how many of its repeats were reported.
  std::uint32_t FRepeatKey = 0;
  std::uint32_t FRepeatSym = 0;
  TKeyStroke FRepeatStroke;
  TClock::time_point FRepeatSince;
  std::int64_t FRepeated = 0;
};

}  // namespace vcl::wayland
