/*
 * Hands out shared-memory pixels for a surface's next frame and sends them to the compositor. A
 * frame goes through Take, then drawing into the pixels, as PaintFrame does, then Commit, which
 * marks the buffer held until the compositor's release event reaches Release. FTaken links Take to
 * Commit, and Held keeps Take away from pixels the compositor may still be reading.
 */
#include "vcl/wayland/Buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include <wayland-client.h>

namespace vcl::wayland {

namespace {

// TColor is 0x00BBGGRR; XRGB8888 is 0x00RRGGBB in a native-endian word.
constexpr std::uint32_t Xrgb(TColor color) {
  // Swaps red and blue and leaves green in place: 0x00112233 becomes 0x00332211.
  return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

}  // namespace

void PaintFrame(std::uint32_t* pixels, int width, int height, TColor background, const std::vector<TPart>& parts) {
  std::fill(pixels, pixels + static_cast<std::size_t>(width) * height, Xrgb(background));
  const TRect frame{0, 0, width, height};
  for (const TPart& part : parts) {
    const TBitmap& bitmap = *part.Bitmap;
    const TRect shown =
        part.Place.Intersect(frame).Intersect(bitmap.Bounds().MovedTo(part.Place.Left, part.Place.Top));
    if (shown.IsEmpty()) continue;
    for (int y = shown.Top; y < shown.Bottom; ++y) {
      // Shifted so that a frame column indexes the row: with Place.Left at -5, frame column 0
      // reads bitmap column 5.
      const TColor* row = bitmap.Row(y - part.Place.Top) - part.Place.Left;
      std::transform(row + shown.Left, row + shown.Right, pixels + static_cast<std::size_t>(y) * width + shown.Left,
                     Xrgb);
    }
  }
}

TBuffers::~TBuffers() {
  for (TBuffer& buffer : FBuffers) Drop(buffer);
}

void TBuffers::Drop(TBuffer& buffer) {
  if (buffer.Buffer != nullptr) wl_buffer_destroy(buffer.Buffer);
  if (buffer.Pixels != nullptr)
    munmap(buffer.Pixels, static_cast<std::size_t>(buffer.Width) * buffer.Height * sizeof(std::uint32_t));
  // The null pointers make a second Drop harmless, and the null Buffer makes Take build the entry
  // anew.
  buffer = {};
}

void TBuffers::Release(void* data, wl_buffer*) {
  auto* buffer = static_cast<TBuffer*>(data);
  // Cleared before the callback, so that OnRelease can already Take this buffer.
  buffer->Held = false;
  if (buffer->Owner->OnRelease) buffer->Owner->OnRelease();
}

bool TBuffers::Make(TBuffer& buffer, int width, int height) {
  Drop(buffer);
  const std::size_t stride = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  const std::size_t size = stride * static_cast<std::size_t>(height);
  const int fd = memfd_create("lensview-buffer", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* pixels = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(size)) == 0)
    pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(FShm, fd, static_cast<std::int32_t>(size));
  buffer.Buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<std::int32_t>(stride),
                                            WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory; the compositor has its own mapping.
  wl_shm_pool_destroy(pool);
  close(fd);
  buffer.Pixels = static_cast<std::uint32_t*>(pixels);
  buffer.Width = width;
  buffer.Height = height;
  buffer.Owner = this;
  // libwayland keeps both pointers: the listener is static, and the entry must stay at its address
  // while its buffer lives.
  static const wl_buffer_listener listener = {Release};
  wl_buffer_add_listener(buffer.Buffer, &listener, &buffer);
  return true;
}

std::uint32_t* TBuffers::Take(int width, int height) {
  // A buffer of the right size first: it need not be made again.
  TBuffer* free = nullptr;
  // A free buffer of another size will do, but one that fits wins: for 800 × 600, a free 640 × 480
  // in the first entry gives way to a free 800 × 600 in the second.
  for (TBuffer& buffer : FBuffers)
    if (!buffer.Held && (free == nullptr || (buffer.Width == width && buffer.Height == height))) free = &buffer;
  if (free == nullptr) return nullptr;
  if ((free->Width != width || free->Height != height || free->Buffer == nullptr) && !Make(*free, width, height))
    return nullptr;
  FTaken = free;
  return free->Pixels;
}

void TBuffers::Commit(wl_surface* surface, int scale) {
  if (FTaken == nullptr) return;
  FTaken->Held = true;
  wl_surface_set_buffer_scale(surface, scale);
  wl_surface_attach(surface, FTaken->Buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, FTaken->Width, FTaken->Height);
  wl_surface_commit(surface);
  // A second Commit without a new Take does nothing.
  FTaken = nullptr;
}

}  // namespace vcl::wayland
