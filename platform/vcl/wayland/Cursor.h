// The pointer's image over the program's own surfaces: the theme's arrow
// (XCURSOR_THEME, XCURSOR_SIZE, as other programs read them) at the
// surface's scale. Without it the compositor would go on showing whatever
// image the pointer had last, a title bar's resize arrow, say.
#pragma once

#include <cstdint>

struct wl_cursor_theme;
struct wl_pointer;
struct wl_shm;
struct wl_compositor;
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
  wl_compositor* FCompositor;
  wl_shm* FShm;
  wl_cursor_theme* FTheme = nullptr;
  int FThemeScale = 0;
  wl_surface* FSurface = nullptr;
};

}  // namespace vcl::wayland
