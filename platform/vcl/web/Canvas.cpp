#include "vcl/web/Canvas.h"

#include <bit>
#include <cstring>

namespace vcl::web {

// A colour's red, green and blue are its low three bytes, which in memory
// order on a little-endian machine (WebAssembly's, x86's) are already
// ImageData's R, G, B: a pixel is its colour with an opaque alpha above.
static_assert(std::endian::native == std::endian::little, "a colour's bytes are taken in memory order");

void ToRgba(const TBitmap& bitmap, const TRect& part, std::vector<std::uint8_t>& rgba) {
  const TRect shown = part.Intersect(bitmap.Bounds());
  if (shown.IsEmpty()) {
    rgba.clear();
    return;
  }
  rgba.resize(static_cast<std::size_t>(shown.Width()) * shown.Height() * 4);
  std::uint8_t* out = rgba.data();
  for (int y = shown.Top; y < shown.Bottom; ++y) {
    const TColor* row = bitmap.Row(y);
    for (int x = shown.Left; x < shown.Right; ++x, out += 4) {
      const std::uint32_t pixel = (row[x] & 0x00FFFFFFu) | 0xFF000000u;
      std::memcpy(out, &pixel, 4);
    }
  }
}

}  // namespace vcl::web
