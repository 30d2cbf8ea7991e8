// The page's side of the browser backend: the functions of Page.js and
// ErrorBox.js (emscripten libraries) that WebBackend.cpp calls, and the
// event record they fill. Nothing else includes this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vcl/web/Input.h"

namespace vcl::web {

// One DOM event as the page reports it; Page.js writes it field by field at
// these offsets.
struct TPageEvent {
  enum class TKind : std::int32_t { None, Press, Release, CancelPress, Key, Rescale };
  TKind Kind;
  // Press: the mouse event's detail.
  std::int32_t Detail;
  // Key: TModifier bits (web/Input.h).
  std::uint32_t Modifiers;
  // Press and Release: what pressed.
  TPointer Pointer;
  // Press and Release: the point from the canvas's top left and the
  // canvas's size, all in CSS pixels.
  double X, Y, ShownWidth, ShownHeight;
  // Rescale: the page's new devicePixelRatio.
  double PixelRatio;
  // Key: the event's key, UTF-8, cut at a character to fit.
  char Key[32];
};
static_assert(offsetof(TPageEvent, Detail) == 4 && offsetof(TPageEvent, Modifiers) == 8 &&
              offsetof(TPageEvent, Pointer) == 12 && offsetof(TPageEvent, X) == 16 && offsetof(TPageEvent, Y) == 24 &&
              offsetof(TPageEvent, ShownWidth) == 32 && offsetof(TPageEvent, ShownHeight) == 40 &&
              offsetof(TPageEvent, PixelRatio) == 48 && offsetof(TPageEvent, Key) == 56,
              "Page.js writes the event at these offsets");

}  // namespace vcl::web

extern "C" {
// Whether the program runs in a page that gave it a canvas; starts watching
// the page's devicePixelRatio.
int lens_page_open();
// The page's devicePixelRatio.
double lens_page_pixel_ratio();
// The room the canvas has on the page, in device pixels: the width of the
// box it lies in and the height of the window. A change of it is reported
// as a Rescale event.
void lens_page_area(int* width, int* height);
// Shows the canvas with a backing store of `width` × `height`, each pixel
// a device pixel, gives the page `caption` as its title, and starts taking
// the canvas's input; the canvas takes the focus, the page does not scroll.
void lens_page_show(const char* caption, int width, int height);
// Takes the canvas from the page.
void lens_page_hide();
// Puts `width` × `height` RGBA pixels into the canvas, its backing store
// taking their size and its box that many device pixels.
void lens_page_present(const std::uint8_t* rgba, int width, int height);
// Moves the oldest event not taken yet into `event`; 0 when there is none.
int lens_page_next(vcl::web::TPageEvent* event);
// Returns once an event is there, Wake was called, or `timeout` ms have
// passed (-1: no limit; 0: at once). Sleeps under ASYNCIFY.
void lens_page_wait(int timeout);
// Ends the wait that waits now, or the next one, at once.
void lens_page_wake();
// Shows the error box as a modal dialog in the page and returns 1 once it
// is dismissed, or 0 at once when there is no page to show it in. Sleeps
// under ASYNCIFY.
int lens_page_error_box(const char* caption, const char* text);
}
