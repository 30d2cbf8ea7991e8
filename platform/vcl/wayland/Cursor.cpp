/*
 * Loads an arrow picture into a wl_buffer and puts it on the pointer through a surface of its own.
 * Show is the way in: it calls Load when the scale changes, then attaches the buffer to a surface
 * made once and reused. Load tries libXcursor first and copies the picture into shared memory,
 * then falls back on a libwayland-cursor theme, whose buffer it only borrows. FOwnBuffer records
 * which of the two it was, so that Drop destroys only a buffer made here.
 */
#include "vcl/wayland/Cursor.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <X11/Xcursor/Xcursor.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

namespace vcl::wayland {

namespace {

// The size of the arrow at scale 1, where the user sets none.
constexpr int DefaultSize = 24;
// The largest arrow believed, in pixels a side.
constexpr int MostSize = 1024;

// Text that is no number, or a size outside 1 to 256, gives the default: "48" gives 48, "300"
// gives 24.
int ThemeSize() {
  const char* size = std::getenv("XCURSOR_SIZE");
  const long value = size != nullptr ? std::strtol(size, nullptr, 10) : 0;
  return value > 0 && value <= 256 ? static_cast<int>(value) : DefaultSize;
}

// A buffer holding `pixels` (premultiplied ARGB, as Xcursor and wl_shm both
// have it), or null.
wl_buffer* BufferOf(wl_shm* shm, const XcursorImage& image) {
  // Load admits at most 1024 × 1024 pixels, which is 4 MiB, so the size fits the protocol's 32-bit
  // integers.
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4, size = stride * image.height;
  const int fd = memfd_create("lensview-cursor", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* memory = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(size)) == 0) memory = mmap(nullptr, size, PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::memcpy(memory, image.pixels, size);
  // The picture is not drawn again, so our mapping can go; the pool reaches the memory through fd.
  munmap(memory, size);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(image.width),
                                                static_cast<std::int32_t>(image.height),
                                                static_cast<std::int32_t>(stride), WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

}  // namespace

TCursor::~TCursor() {
  Drop();
  if (FSurface != nullptr) wl_surface_destroy(FSurface);
}

void TCursor::Drop() {
  // The fallback's buffer belongs to its theme and goes with it.
  if (FOwnBuffer && FBuffer != nullptr) wl_buffer_destroy(FBuffer);
  if (FTheme != nullptr) wl_cursor_theme_destroy(FTheme);
  FBuffer = nullptr;
  FOwnBuffer = false;
  FTheme = nullptr;
  FScale = 0;
}

bool TCursor::Load(int scale) {
  Drop();
  // Set after Drop, which zeroes it, and before loading, so that a scale that failed is not loaded
  // again at the next Show.
  FScale = scale;
  const int size = ThemeSize() * scale;
  if (XcursorImages* images = XcursorLibraryLoadImages("left_ptr", std::getenv("XCURSOR_THEME"), size)) {
    if (images->nimage > 0 && images->images[0]->width > 0 && images->images[0]->height > 0 &&
        images->images[0]->width <= MostSize && images->images[0]->height <= MostSize) {
      const XcursorImage& image = *images->images[0];
      FBuffer = BufferOf(FShm, image);
      FOwnBuffer = FBuffer != nullptr;
      FWidth = static_cast<int>(image.width);
      FHeight = static_cast<int>(image.height);
      FHotX = static_cast<int>(image.xhot);
      FHotY = static_cast<int>(image.yhot);
    }
    XcursorImagesDestroy(images);
    if (FBuffer != nullptr) return true;
  }
  // Without the theme installed, libwayland-cursor has an arrow of its own.
  FTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size, FShm);
  if (FTheme == nullptr) return false;
  wl_cursor* arrow = wl_cursor_theme_get_cursor(FTheme, "left_ptr");
  if (arrow == nullptr) arrow = wl_cursor_theme_get_cursor(FTheme, "default");
  if (arrow == nullptr || arrow->image_count == 0) return false;
  wl_cursor_image* image = arrow->images[0];
  FBuffer = wl_cursor_image_get_buffer(image);
  FWidth = static_cast<int>(image->width);
  FHeight = static_cast<int>(image->height);
  FHotX = static_cast<int>(image->hotspot_x);
  FHotY = static_cast<int>(image->hotspot_y);
  return FBuffer != nullptr;
}

void TCursor::Show(wl_pointer* pointer, std::uint32_t serial, int scale) {
  if (scale != FScale && !Load(scale)) return;
  if (FBuffer == nullptr) return;
  if (FSurface == nullptr) FSurface = wl_compositor_create_surface(FCompositor);
  // A buffer of whole logical pixels only, which the compositor demands; an
  // arrow of another size (the built-in one's, where no theme has this
  // one) shows unscaled.
  const int bufferScale = FWidth % scale == 0 && FHeight % scale == 0 ? scale : 1;
  wl_surface_set_buffer_scale(FSurface, bufferScale);
  wl_surface_attach(FSurface, FBuffer, 0, 0);
  wl_surface_damage_buffer(FSurface, 0, 0, FWidth, FHeight);
  wl_surface_commit(FSurface);
  // The hot spot is given in surface units: a 48 × 48 arrow at scale 2 with its hot spot at 8
  // gives 4, while a 25 × 25 one keeps buffer scale 1 and its hot spot undivided.
  wl_pointer_set_cursor(pointer, serial, FSurface, FHotX / bufferScale, FHotY / bufferScale);
}

}  // namespace vcl::wayland
