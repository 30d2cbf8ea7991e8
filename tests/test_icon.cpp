// The icons, drawn at build time from the scalable drawing dist/lensview.svg,
// show what the viewer itself draws: its scene at the middle distance, drawn
// here by the viewer's own code on a 256 × 256 image, decides the colour of
// every icon pixel that lies well inside one of its regions, and where the
// outlines run.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "PngWriter.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

using namespace vcl;

constexpr int Side = 256;

// An 8-bit RGBA picture read from a PNG file.
struct Raster {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Bytes;
  const std::uint8_t* At(int x, int y) const { return &Bytes[(static_cast<std::size_t>(y) * Width + x) * 4]; }
};

testing::AssertionResult ReadPng(const std::string& path, Raster& raster) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return testing::AssertionFailure() << path << ": " << image.message;
  image.format = PNG_FORMAT_RGBA;
  raster.Width = static_cast<int>(image.width);
  raster.Height = static_cast<int>(image.height);
  raster.Bytes.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, raster.Bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return testing::AssertionFailure() << path << ": " << image.message;
  }
  return testing::AssertionSuccess();
}

std::string IconPath(int size) {
  return std::string(LENS_ICON_DIR) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/lensview.png";
}

// The viewer's drawing of radii 100 and 150 at distance 150, scaled by 0.56
// to fit 256 pixels, on a white image. The form is made without its create
// event, so the image takes this size before its bitmap exists.
const TBitmap& ViewerDrawing() {
  static TForm1 form;
  static bool drawn = false;
  if (!drawn) {
    Form1 = &form;
    form.Image1.Width = Side;
    form.Image1.Height = Side;
    testsupport::Captured([] {
      ClearImage();
      DrawScene(56, 84, 84);
    });
    pngfile::MaybeWrite(*form.Image1.Picture(), "icon_viewer_drawing");
    drawn = true;
  }
  return *form.Image1.Picture();
}

// True when every pixel of the drawing within `reach` of (x, y) has the
// colour of (x, y): the icon must show that colour there, whatever its
// anti-aliasing and the width of its outlines.
bool Inside(const TBitmap& drawing, int x, int y, int reach) {
  const TColor colour = drawing.At(x, y);
  for (int v = y - reach; v <= y + reach; ++v)
    for (int u = x - reach; u <= x + reach; ++u)
      if (drawing.Contains(u, v) && drawing.At(u, v) != colour) return false;
  return true;
}

// What an icon pixel must be where the drawing has `colour` all around:
// white is the background, which the icon leaves transparent.
testing::AssertionResult Matches(const std::uint8_t* rgba, TColor colour) {
  if (colour == clWhite) {
    if (rgba[3] == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "alpha " << int{rgba[3]} << " on the transparent background";
  }
  const int r = RedOf(colour), g = GreenOf(colour), b = BlueOf(colour);
  if (rgba[0] == r && rgba[1] == g && rgba[2] == b && rgba[3] == 255) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "rgba(" << int{rgba[0]} << "," << int{rgba[1]} << "," << int{rgba[2]}
                                     << "," << int{rgba[3]} << ") instead of rgb(" << r << "," << g << "," << b
                                     << ")";
}

class IconSize : public testing::TestWithParam<int> {};

TEST_P(IconSize, ShowsTheViewersColoursWhereTheViewerDrawsThem) {
  const int size = GetParam();
  Raster icon;
  ASSERT_TRUE(ReadPng(IconPath(size), icon));
  ASSERT_EQ(icon.Width, size);
  ASSERT_EQ(icon.Height, size);
  const TBitmap& drawing = ViewerDrawing();
  // An icon pixel covers Side / size pixels of the drawing each way.
  const int reach = (Side + size - 1) / size + 1;
  int checked = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int u = (2 * x + 1) * Side / (2 * size), v = (2 * y + 1) * Side / (2 * size);
      if (!Inside(drawing, u, v, reach)) continue;
      ++checked;
      const auto matches = Matches(icon.At(x, y), drawing.At(u, v));
      ASSERT_TRUE(matches) << "icon pixel (" << x << ", " << y << ") of " << size << " x " << size
                           << ", viewer pixel (" << u << ", " << v << ")";
    }
  }
  // Most of the icon lies well inside a region; a test that checked only a
  // few pixels would prove little.
  EXPECT_GT(checked, size * size * 2 / 3);
}

INSTANTIATE_TEST_SUITE_P(Icons, IconSize, testing::Values(48, 128, 256));

// Every outline pixel of the drawing has a dark icon pixel next to it, and
// every dark icon pixel lies on an outline of the drawing: the circles sit
// where the viewer puts them, to the pixel.
TEST(Icon, OutlinesRunWhereTheViewerDrawsThem) {
  Raster icon;
  ASSERT_TRUE(ReadPng(IconPath(Side), icon));
  ASSERT_EQ(icon.Width, Side);
  const TBitmap& drawing = ViewerDrawing();
  auto dark = [&](int x, int y) {
    const std::uint8_t* p = icon.At(x, y);
    return p[3] >= 128 && p[0] < 128 && p[1] < 128 && p[2] < 128;
  };
  auto near = [](int x, int y, int reach, auto&& found) {
    for (int v = y - reach; v <= y + reach; ++v)
      for (int u = x - reach; u <= x + reach; ++u)
        if (u >= 0 && v >= 0 && u < Side && v < Side && found(u, v)) return true;
    return false;
  };
  int outline = 0;
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      if (drawing.At(x, y) == clBlack) {
        ++outline;
        ASSERT_TRUE(near(x, y, 1, dark)) << "no dark icon pixel next to the outline at (" << x << ", " << y << ")";
      }
      if (dark(x, y)) {
        ASSERT_TRUE(near(x, y, 1, [&](int u, int v) { return drawing.At(u, v) == clBlack; }))
            << "dark icon pixel (" << x << ", " << y << ") off the viewer's outlines";
      }
    }
  }
  // Two circles of radii 56 and 84 make several hundred outline pixels.
  EXPECT_GT(outline, 500);
}

}  // namespace
