// Writes bitmaps to PNG files so a developer can look at what a test drew.
#pragma once

#include <string>

#include "vcl/Graphics.h"

namespace testpng {

// Writes the bitmap as an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(const vcl::TBitmap& bitmap, const std::string& path);

// The directory named by the environment variable LENS_PNG_DIR, or "".
std::string PngDir();

// Writes <PngDir()>/<name>.png, but only when LENS_PNG_DIR is set.
void MaybeWrite(const vcl::TBitmap& bitmap, const std::string& name);

}  // namespace testpng
