// A surface's two buffers in shared memory (wl_shm, XRGB8888, which every
// compositor takes): one is drawn while the compositor shows the other.
// While the compositor holds both, nothing is drawn: the drawing waits for
// a buffer it gives back, so a compositor that stops reading is never sent
// more than one frame's requests.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "vcl/Graphics.h"

struct wl_buffer;
struct wl_shm;
struct wl_surface;

namespace vcl::wayland {

// The top left of `Bitmap`, as much as fills `Place` (buffer pixels).
struct TPart {
  const TBitmap* Bitmap;
  TRect Place;
};

// Paints `background` and the parts over it (later ones above earlier ones)
// into `pixels`, XRGB8888 rows of `width`, clipped to it and to each bitmap.
void PaintFrame(std::uint32_t* pixels, int width, int height, TColor background, const std::vector<TPart>& parts);

class TBuffers {
 public:
  explicit TBuffers(wl_shm* shm) : FShm(shm) {}
  ~TBuffers();
  TBuffers(const TBuffers&) = delete;
  TBuffers& operator=(const TBuffers&) = delete;

  // The pixels of a buffer the compositor does not hold, made for
  // `width` × `height`; null while it holds both (or memory is short).
  std::uint32_t* Take(int width, int height);
  // Attaches the buffer taken last to `surface` at `scale`, all damaged,
  // and commits it.
  void Commit(wl_surface* surface, int scale);

  // Called when the compositor gives a buffer back.
  std::function<void()> OnRelease;

 private:
  struct TBuffer {
    wl_buffer* Buffer = nullptr;
    std::uint32_t* Pixels = nullptr;
    int Width = 0, Height = 0;
    bool Held = false;
    TBuffers* Owner = nullptr;
  };
  static void Release(void* data, wl_buffer* buffer);
  bool Make(TBuffer& buffer, int width, int height);
  static void Drop(TBuffer& buffer);

  wl_shm* FShm;
  TBuffer FBuffers[2];
  TBuffer* FTaken = nullptr;
};

}  // namespace vcl::wayland
