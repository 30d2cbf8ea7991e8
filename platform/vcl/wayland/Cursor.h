// The pointer's image over the program's own surfaces: the theme's arrow
// (XCURSOR_THEME, XCURSOR_SIZE, as other programs read them) at the
// surface's scale. Without it the compositor would go on showing whatever
// image the pointer had last, a title bar's resize arrow, say. Only the
// arrow is read (libXcursor): libwayland-cursor reads every cursor of the
// theme, some 45 ms and megabytes of animated ones; it is the fallback
// where no theme has an arrow, with an arrow of its own.
#pragma once

#include <cstdint>

struct wl_buffer;
struct wl_compositor;
struct wl_cursor_theme;
struct wl_pointer;
struct wl_shm;
struct wl_surface;

namespace vcl::wayland {

class TCursor {
 public:
  TCursor(wl_compositor* compositor, wl_shm* shm) : FCompositor(compositor), FShm(shm) {}
  ~TCursor();
  TCursor(const TCursor&) = delete;
  TCursor& operator=(const TCursor&) = delete;

  // Shows the arrow for the pointer that entered one of the program's
  // surfaces with `serial`, drawn for an output of `scale`.
  void Show(wl_pointer* pointer, std::uint32_t serial, int scale);

 private:
  // Makes the arrow's buffer for `scale`; false where none can be had.
  bool Load(int scale);
  void Drop();

  wl_compositor* FCompositor;
  wl_shm* FShm;
  wl_surface* FSurface = nullptr;
  // The arrow at FScale (0: none yet): its buffer, either our own or the
  // fallback theme's, its size and hot spot in buffer pixels.
  int FScale = 0;
  wl_buffer* FBuffer = nullptr;
  bool FOwnBuffer = false;
  wl_cursor_theme* FTheme = nullptr;
  int FWidth = 0, FHeight = 0, FHotX = 0, FHotY = 0;
};

}  // namespace vcl::wayland
