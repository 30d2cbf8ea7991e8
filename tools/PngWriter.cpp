/*
 * Converts between the rows of a bitmap and the packed byte buffers of libpng's simplified API,
 * one function for each direction. Writing flattens the pixels first and then hands over the whole
 * buffer; reading decodes a whole file before it builds a bitmap. MaybeWrite ties the writer to
 * the directory from the environment and does nothing without one.
 */
#include "PngWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <png.h>

#include "rtl/Program.h"

namespace pngfile {

bool WritePng(const vcl::TBitmap& bitmap, const std::string& path, vcl::TColor transparent) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return false;
  const bool alpha = transparent != vcl::clNone;
  // PNG wants the bytes R, G, B (and A).
  std::vector<std::uint8_t> rgb;
  // Widened before multiplying, so the product is not computed in int; 4 bytes a pixel is the
  // upper bound, RGB fills 3.
  rgb.reserve(static_cast<std::size_t>(bitmap.Width()) * bitmap.Height() * 4);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const vcl::TColor* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      rgb.push_back(vcl::RedOf(row[x]));
      rgb.push_back(vcl::GreenOf(row[x]));
      rgb.push_back(vcl::BlueOf(row[x]));
      // Only an exact colour match turns transparent; there are no partial alphas.
      if (alpha) rgb.push_back(row[x] == transparent ? 0 : 255);
    }
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.Width());
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  bool written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  if (!written) rtl::ErrorLn("WritePng " + path + ": " + image.message);
  png_image_free(&image);
  return written;
}

bool ReadPng(const std::string& path, vcl::TBitmap& bitmap) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  // Set between the two read calls, since PNG_IMAGE_SIZE and the decoded layout both depend on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  vcl::TBitmap read(static_cast<int>(image.width), static_cast<int>(image.height));
  const std::uint8_t* pixel = rgb.data();
  // Red goes in the low byte: bytes 255, 128, 0 give 0x0080FF.
  for (int y = 0; y < read.Height(); ++y)
    for (int x = 0; x < read.Width(); ++x, pixel += 3)
      read.At(x, y) = pixel[0] | static_cast<vcl::TColor>(pixel[1]) << 8 | static_cast<vcl::TColor>(pixel[2]) << 16;
  // Replaced only here, so the earlier failure returns leave the caller's bitmap alone.
  bitmap = std::move(read);
  return true;
}

std::string PngDir() {
  const char* dir = std::getenv("LENS_PNG_DIR");
  // getenv gives null for an unset variable, which a std::string cannot be built from.
  return dir ? dir : "";
}

void MaybeWrite(const vcl::TBitmap& bitmap, const std::string& name) {
  std::string dir = PngDir();
  if (dir.empty()) return;
  WritePng(bitmap, dir + "/" + name + ".png");
}

}  // namespace pngfile
