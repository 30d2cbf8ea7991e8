#include "vcl/web/Canvas.h"

namespace vcl::web {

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
    for (int x = shown.Left; x < shown.Right; ++x) {
      const TColor color = row[x];
      *out++ = RedOf(color);
      *out++ = GreenOf(color);
      *out++ = BlueOf(color);
      *out++ = 0xFF;
    }
  }
}

}  // namespace vcl::web
