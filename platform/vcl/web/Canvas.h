// A bitmap as a page's canvas takes it: RGBA bytes, row by row from the top
// left, every pixel opaque (ImageData's layout). Plain C++, so the colours
// are tested without a browser.
#pragma once

#include <cstdint>
#include <vector>

#include "vcl/Graphics.h"

namespace vcl::web {

// The pixels of `part` of `bitmap` (clipped to it) as RGBA bytes into
// `rgba`, which takes their size.
void ToRgba(const TBitmap& bitmap, const TRect& part, std::vector<std::uint8_t>& rgba);

}  // namespace vcl::web
