// PngWriter.h where there is no libpng (WebAssembly): no picture is written
// or read, and PngDir says there is no folder for them, so tests that would
// write one skip it.
#include "PngWriter.h"

namespace pngfile {

bool WritePng(const vcl::TBitmap&, const std::string&, vcl::TColor) { return false; }

bool ReadPng(const std::string&, vcl::TBitmap&) { return false; }

std::string PngDir() { return {}; }

void MaybeWrite(const vcl::TBitmap&, const std::string&) {}

}  // namespace pngfile
