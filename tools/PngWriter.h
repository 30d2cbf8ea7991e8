// Writes bitmaps to PNG files: pictures of what a test drew, so a developer
// can look at them.
#pragma once

#include <string>

#include "vcl/Graphics.h"

namespace pngfile {

// Writes the bitmap as an 8-bit PNG; false when the file cannot be written.
// Pixels of the colour `transparent` become fully transparent (an RGBA file);
// with clNone the file is plain RGB.
bool WritePng(const vcl::TBitmap& bitmap, const std::string& path, vcl::TColor transparent = vcl::clNone);

// The directory named by the environment variable LENS_PNG_DIR, or "".
std::string PngDir();

// Writes <PngDir()>/<name>.png, but only when LENS_PNG_DIR is set.
void MaybeWrite(const vcl::TBitmap& bitmap, const std::string& name);

}  // namespace pngfile
