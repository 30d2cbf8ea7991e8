#include "vcl/wayland/Cursor.h"

#include <cstdlib>

#include <wayland-client.h>
#include <wayland-cursor.h>

namespace vcl::wayland {

namespace {

// The size of the arrow at scale 1, where the user sets none.
constexpr int DefaultSize = 24;

int ThemeSize() {
  const char* size = std::getenv("XCURSOR_SIZE");
  const long value = size != nullptr ? std::strtol(size, nullptr, 10) : 0;
  return value > 0 && value <= 256 ? static_cast<int>(value) : DefaultSize;
}

}  // namespace

TCursor::~TCursor() {
  if (FSurface != nullptr) wl_surface_destroy(FSurface);
  if (FTheme != nullptr) wl_cursor_theme_destroy(FTheme);
}

void TCursor::Show(wl_pointer* pointer, std::uint32_t serial, int scale) {
  if (FTheme == nullptr || FThemeScale != scale) {
    if (FTheme != nullptr) wl_cursor_theme_destroy(FTheme);
    // Without the theme installed, libwayland-cursor has an arrow of its own.
    FTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), ThemeSize() * scale, FShm);
    FThemeScale = scale;
  }
  if (FTheme == nullptr) return;
  wl_cursor* arrow = wl_cursor_theme_get_cursor(FTheme, "left_ptr");
  if (arrow == nullptr) arrow = wl_cursor_theme_get_cursor(FTheme, "default");
  if (arrow == nullptr || arrow->image_count == 0) return;
  wl_cursor_image* image = arrow->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (buffer == nullptr) return;
  if (FSurface == nullptr) FSurface = wl_compositor_create_surface(FCompositor);
  // A buffer of whole logical pixels only, which the compositor demands; an
  // arrow of another size (the built-in one's, where no theme has this
  // one) shows unscaled.
  if (image->width % static_cast<unsigned>(scale) != 0 || image->height % static_cast<unsigned>(scale) != 0) scale = 1;
  wl_surface_set_buffer_scale(FSurface, scale);
  wl_surface_attach(FSurface, buffer, 0, 0);
  wl_surface_damage_buffer(FSurface, 0, 0, static_cast<std::int32_t>(image->width),
                           static_cast<std::int32_t>(image->height));
  wl_surface_commit(FSurface);
  wl_pointer_set_cursor(pointer, serial, FSurface, static_cast<std::int32_t>(image->hotspot_x) / scale,
                        static_cast<std::int32_t>(image->hotspot_y) / scale);
}

}  // namespace vcl::wayland
