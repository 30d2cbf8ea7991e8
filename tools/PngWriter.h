// Writes bitmaps to PNG files (pictures of what a test drew, so a developer
// can look at them) and reads the pictures tests compare with.
#pragma once

#include <string>

#include "vcl/Graphics.h"

namespace pngfile {

// Writes the bitmap as an 8-bit PNG; false when the file cannot be written.
// Pixels of the colour `transparent` become fully transparent (an RGBA file);
// with clNone the file is plain RGB.
bool WritePng(const vcl::TBitmap& bitmap, const std::string& path, vcl::TColor transparent = vcl::clNone);

// Reads an 8-bit RGB or RGBA PNG into `bitmap` (alpha dropped); false, with
// the bitmap untouched, when the file cannot be read.
bool ReadPng(const std::string& path, vcl::TBitmap& bitmap);

// The directory named by the environment variable LENS_PNG_DIR, or "".
std::string PngDir();

// Writes <PngDir()>/<name>.png, but only when LENS_PNG_DIR is set.
void MaybeWrite(const vcl::TBitmap& bitmap, const std::string& name);

}  // namespace pngfile
