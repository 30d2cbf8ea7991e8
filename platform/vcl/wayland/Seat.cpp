/*
 * Turns the seat's Wayland events into calls on a sink. The constructor binds the seat,
 * Capabilities creates or drops the pointer and keyboard as the compositor offers them, and the
 * listener tables forward their events to the methods below. Enter, leave and motion keep the
 * surface and position that PointerButton then reports, while keys go through FKeys before they
 * reach the sink. A key press also leaves a record that Repeat and NextRepeatIn measure against
 * the clock, so the event loop has to call them for a held key to repeat.
 */
#include "vcl/wayland/Seat.h"

#include <unistd.h>

#include <wayland-client.h>

#include "vcl/wayland/Display.h"

namespace vcl::wayland {

namespace {

// evdev's left button (linux/input-event-codes.h).
constexpr std::uint32_t LeftButton = 0x110;

TSeat* SeatOf(void* data) { return static_cast<TSeat*>(data); }

const wl_seat_listener SeatListener = {
    [](void* data, wl_seat*, std::uint32_t capabilities) { SeatOf(data)->Capabilities(capabilities); },
    [](void*, wl_seat*, const char*) {}};

const wl_pointer_listener PointerListener = {
    [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
      SeatOf(data)->PointerEnter(serial, surface, x, y);
    },
    [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) { SeatOf(data)->PointerLeave(surface); },
    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) { SeatOf(data)->PointerMotion(x, y); },
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t time, std::uint32_t button, std::uint32_t state) {
      SeatOf(data)->PointerButton(time, button, state);
    },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    // High-resolution wheel steps come from version 8 on.
    nullptr};

const wl_keyboard_listener KeyboardListener = {
    [](void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
      SeatOf(data)->Keymap(format, fd, size);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
      SeatOf(data)->KeyboardEnter(surface);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) { SeatOf(data)->KeyboardLeave(); },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
      SeatOf(data)->Key(key, state);
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
       std::uint32_t group) { SeatOf(data)->Modifiers(depressed, latched, locked, group); },
    [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) { SeatOf(data)->RepeatInfo(rate, delay); }};

}  // namespace

TSeat::TSeat(TDisplay& display, TSink& sink)
    : FDisplay(display), FSink(sink), FCursor(display.Compositor(), display.Shm()) {
  FSeat = display.BindSeat();
  if (FSeat != nullptr) wl_seat_add_listener(FSeat, &SeatListener, this);
}

// The pointer and keyboard were obtained from the seat, so they go before it.
TSeat::~TSeat() {
  if (FPointer != nullptr) wl_pointer_destroy(FPointer);
  if (FKeyboard != nullptr) wl_keyboard_destroy(FKeyboard);
  if (FSeat != nullptr) wl_seat_destroy(FSeat);
}

// Runs again whenever the set of devices changes. Each capability is compared with the object
// already held, so hearing of the same one twice creates nothing new.
void TSeat::Capabilities(std::uint32_t capabilities) {
  wl_seat* seat = FSeat;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (pointer && FPointer == nullptr) {
    FPointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(FPointer, &PointerListener, this);
  } else if (!pointer && FPointer != nullptr) {
    wl_pointer_destroy(FPointer);
    FPointer = nullptr;
    FPointerSurface = FPressedSurface = nullptr;
  }
  if (keyboard && FKeyboard == nullptr) {
    FKeyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(FKeyboard, &KeyboardListener, this);
  } else if (!keyboard && FKeyboard != nullptr) {
    wl_keyboard_destroy(FKeyboard);
    FKeyboard = nullptr;
    FFocus = nullptr;
    // No release can come from a keyboard that is gone; without this the held key would repeat on.
    FRepeatKey = 0;
  }
}

void TSeat::PointerEnter(std::uint32_t serial, wl_surface* surface, std::int32_t x, std::int32_t y) {
  FPointerSurface = surface;
  FX = x;
  FY = y;
  // The compositor accepts a cursor only with the serial of the latest enter, so it is set here. A
  // scale of 0 leaves the cursor to the surface's owner.
  if (const int scale = FSink.SurfaceScale(surface); scale > 0) FCursor.Show(FPointer, serial, scale);
}

void TSeat::PointerLeave(wl_surface* surface) {
  if (surface == FPointerSurface) FPointerSurface = nullptr;
}

void TSeat::PointerMotion(std::int32_t x, std::int32_t y) {
  FX = x;
  FY = y;
}

void TSeat::PointerButton(std::uint32_t time, std::uint32_t button, std::uint32_t state) {
  // Other buttons drop out before FPressedSurface is touched, so a right click does not end a left
  // press.
  if (button != LeftButton) return;
  const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
  // While the button is held the compositor goes on reporting the pointer
  // to the surface it went down on, outside it too.
  wl_surface* surface = pressed || FPressedSurface == nullptr ? FPointerSurface : FPressedSurface;
  // Changed only after the target is chosen: a press on A followed by a release beyond its edge
  // still reports the release to A, even when FPointerSurface is null by then.
  FPressedSurface = pressed ? FPointerSurface : nullptr;
  if (surface != nullptr) FSink.Button(surface, FX, FY, pressed, time);
}

void TSeat::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) FKeys.SetKeymap(fd, size);
  // The descriptor belongs to the receiver, so it is closed for an unknown format too.
  close(fd);
}

// The listener drops the list of keys already held at the enter: such a key gives no KeyDown and
// no repeat, but its release still reaches the sink's KeyUp.
void TSeat::KeyboardEnter(wl_surface* surface) { FFocus = surface; }

void TSeat::KeyboardLeave() {
  FFocus = nullptr;
  FRepeatKey = 0;
}

void TSeat::Key(std::uint32_t key, std::uint32_t state) {
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
    // Only the repeating key's own release ends the repeat: with A held, then B pressed, letting
    // go of A leaves B repeating.
    if (key == FRepeatKey) FRepeatKey = 0;
    FSink.KeyUp(FFocus, FKeys.Sym(key));
    return;
  }
  std::uint32_t sym = 0;
  TKeyStroke stroke;
  if (!FKeys.Press(key, sym, stroke)) return;
  // The newest key takes over the repeat, and one that does not repeat ends that of the key
  // before.
  FRepeatKey = FKeys.Repeats(key) ? key : 0;
  FRepeatSym = sym;
  FRepeatStroke = stroke;
  FRepeatSince = TClock::now();
  FRepeated = 0;
  // Comes last because the sink may call StopRepeat from here; setting FRepeatKey afterwards would
  // start the repeat again.
  FSink.KeyDown(FFocus, sym, stroke);
}

void TSeat::Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  FKeys.SetModifiers(depressed, latched, locked, group);
}

// Holds for a key already down as well, since Repeat works out its count anew from the time of the
// press.
void TSeat::RepeatInfo(std::int32_t rate, std::int32_t delay) {
  FRepeat.Rate = rate;
  FRepeat.Delay = delay;
}

// Repeats send the symbol and stroke kept from the press, so modifiers changed since then do not
// alter them.
void TSeat::Repeat(TClock::time_point now, bool room) {
  if (FRepeatKey == 0) return;
  const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(now - FRepeatSince).count();
  const std::int64_t due = FRepeat.Due(held);
  // One at a time, so a program that fell behind does not get a burst.
  if (due > FRepeated && room) FSink.KeyDown(FFocus, FRepeatSym, FRepeatStroke);
  // Moves on even when nothing was sent. With 2 reported and 5 due, one KeyDown goes out and the
  // other two are dropped.
  FRepeated = due;
}

int TSeat::NextRepeatIn(TClock::time_point now) const {
  if (FRepeatKey == 0) return -1;
  return FRepeat.NextIn(std::chrono::duration_cast<std::chrono::milliseconds>(now - FRepeatSince).count());
}

}  // namespace vcl::wayland
