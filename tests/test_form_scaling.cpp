// Scaling a form to the screen's pixels per inch, and MulDiv's rounding.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "DesignedForm.h"
#include "TestSupport.h"
#include "vcl/Forms.h"

namespace {

using namespace vcl;
using testsupport::TDesignedForm;

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFailsWithMinusOne) {
  const struct {
    int number, numerator, denominator, result;
  } cases[] = {
      {401, 144, 96, 602},    // 601.5
      {602, 144, 96, 903},    {401, 120, 96, 501},  // 501.25
      {602, 120, 96, 753},    // 752.5
      {-10, 144, 96, -15},    {-11, 120, 96, -14},  // -13.75
      {-1, 3, 2, -2},         // -1.5
      {1, 3, 2, 2},           {7, -1, 2, -4},       // -3.5
      {-7, -1, 2, 4},         {463, 97, 96, 468},   // 467.82
      {5, 1, 0, -1},          {INT_MAX, 2, 1, -1},  {INT_MIN, 1, 1, INT_MIN},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(ScaleToScreen, ScalesEverySizeAndPositionByTheScreensPixelsPerInch) {
  const struct {
    int ppi, left, top, clientWidth, clientHeight, imageLeft, imageTop, imageWidth, imageHeight;
  } cases[] = {
      {96, 463, 183, 602, 401, 10, 7, 600, 400},
      {120, 579, 229, 753, 501, 13, 9, 750, 500},
      {144, 695, 275, 903, 602, 15, 11, 900, 600},
      {192, 926, 366, 1204, 802, 20, 14, 1200, 800},
      {97, 468, 185, 608, 405, 10, 7, 606, 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ppi);
    TDesignedForm form;
    form.ScaleToScreen(c.ppi);
    EXPECT_EQ(form.Left, c.left);
    EXPECT_EQ(form.Top, c.top);
    EXPECT_EQ(form.ClientWidth, c.clientWidth);
    EXPECT_EQ(form.ClientHeight, c.clientHeight);
    EXPECT_EQ(form.Image1.Left, c.imageLeft);
    EXPECT_EQ(form.Image1.Top, c.imageTop);
    EXPECT_EQ(form.Image1.Width, c.imageWidth);
    EXPECT_EQ(form.Image1.Height, c.imageHeight);
    EXPECT_EQ(form.PixelsPerInch, c.ppi);
  }
}

// A drawing made before a rescale stays as it was, pixel for pixel, about
// the image's centre: in a larger image with white around it, in a smaller
// one cut at its edges. Marks at its centre and corners show where it went.
TEST(ScaleToScreen, ABitmapInUseTakesTheNewSizeWithItsDrawingAboutTheCentre) {
  const struct {
    int from, to;
  } cases[] = {{96, 144}, {144, 96}, {96, 192}, {192, 96}, {96, 97}, {120, 144}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    TDesignedForm form;
    form.ScaleToScreen(c.from);
    TCanvas& canvas = form.Image1.Canvas();
    const int w = form.Image1.Width, h = form.Image1.Height;
    canvas.FillRect({0, 0, w, h});
    canvas.SetPixel(w / 2, h / 2, clRed);
    canvas.SetPixel(0, 0, clLime);
    canvas.SetPixel(w - 1, h - 1, clBlack);
    form.ScaleToScreen(c.to);
    TDesignedForm startUp;
    startUp.ScaleToScreen(c.to);
    const int nw = startUp.Image1.Width, nh = startUp.Image1.Height;
    EXPECT_EQ(form.Image1.Width, nw);
    EXPECT_EQ(form.Image1.Height, nh);
    EXPECT_EQ(form.Image1.Left, startUp.Image1.Left);
    ASSERT_EQ(&form.Image1.Canvas(), &canvas);
    const TBitmap& picture = *form.Image1.Picture();
    ASSERT_EQ(picture.Width(), nw);
    ASSERT_EQ(picture.Height(), nh);
    EXPECT_EQ(picture.At(nw / 2, nh / 2), clRed);
    const int dx = nw / 2 - w / 2, dy = nh / 2 - h / 2;
    EXPECT_EQ(canvas.Pixel(dx, dy), dx >= 0 && dy >= 0 ? clLime : clNone);
    EXPECT_EQ(canvas.Pixel(dx + w - 1, dy + h - 1), dx + w <= nw && dy + h <= nh ? clBlack : clNone);
    // Where the image grew, white, as a new bitmap starts.
    if (dx > 0) {
      EXPECT_EQ(picture.At(dx - 1, nh / 2), clWhite);
    }
    if (dy > 0) {
      EXPECT_EQ(picture.At(nw / 2, nh - 1), clWhite);
    }
    // The canvas draws on the new size.
    canvas.SetPixel(nw - 1, nh - 1, clYellow);
    EXPECT_EQ(picture.At(nw - 1, nh - 1), clYellow);
  }
}

// A window moved between monitors of other DPIs is scaled again each time:
// at every step the form has exactly the sizes it gets when it starts at
// that DPI, however it got there (96 -> 120 -> 144 would give a client width
// of 904 instead of 903 if each step scaled the last one's values).
TEST(ScaleToScreen, RescalesFromTheDesignSoEveryDpiGivesItsStartUpSizes) {
  const std::vector<int> journeys[] = {
      {96, 144, 120, 96},
      {96, 120, 144, 96},
      {96, 192, 97, 144, 120, 96, 97},
      {144, 96, 120, 144},
  };
  for (const auto& journey : journeys) {
    for (const bool drawn : {false, true}) {
      TDesignedForm form;
      form.ScaleToScreen(journey.front());
      // The viewer draws in its create event, at the DPI it started at.
      if (drawn) form.Image1.Canvas();
      for (const int ppi : journey) {
        SCOPED_TRACE(testing::Message() << "from " << journey.front() << " to " << ppi
                                        << (drawn ? ", drawn" : ", not drawn"));
        form.ScaleToScreen(ppi);
        TDesignedForm startUp;
        startUp.ScaleToScreen(ppi);
        EXPECT_EQ(form.PixelsPerInch, ppi);
        EXPECT_EQ(form.Left, startUp.Left);
        EXPECT_EQ(form.Top, startUp.Top);
        EXPECT_EQ(form.ClientWidth, startUp.ClientWidth);
        EXPECT_EQ(form.ClientHeight, startUp.ClientHeight);
        EXPECT_EQ(form.Image1.Left, startUp.Image1.Left);
        EXPECT_EQ(form.Image1.Top, startUp.Image1.Top);
        EXPECT_EQ(form.Image1.Width, startUp.Image1.Width);
        EXPECT_EQ(form.Image1.Height, startUp.Image1.Height);
        if (drawn) {
          // The picture follows the image.
          ASSERT_NE(form.Image1.Picture(), nullptr);
          EXPECT_EQ(form.Image1.Picture()->Width(), startUp.Image1.Width);
          EXPECT_EQ(form.Image1.Picture()->Height(), startUp.Image1.Height);
        }
      }
    }
  }
}

// Draws in its create event, as the viewer's form does.
class TCreatedForm : public TDesignedForm {
 public:
  TCreatedForm() {
    OnCreate = [this](TObject*) {
      Image1.Canvas();
      SeenWidth = Image1.Width;
      SeenHeight = Image1.Height;
    };
  }
  int SeenWidth = 0, SeenHeight = 0;
};

TCreatedForm* CreatedForm = nullptr;

TEST(ScaleToScreen, TheApplicationScalesAFormBeforeItsCreateEvent) {
  testsupport::FreshApplication fresh;
  fresh.Backend->PixelsPerInch = 144;
  Application->CreateForm(CreatedForm);
  ASSERT_NE(CreatedForm, nullptr);
  EXPECT_EQ(CreatedForm->ClientWidth, 903);
  EXPECT_EQ(CreatedForm->ClientHeight, 602);
  EXPECT_EQ(CreatedForm->SeenWidth, 900);
  EXPECT_EQ(CreatedForm->SeenHeight, 600);
  ASSERT_NE(CreatedForm->Image1.Picture(), nullptr);
  EXPECT_EQ(CreatedForm->Image1.Picture()->Width(), 900);
  EXPECT_EQ(CreatedForm->Image1.Picture()->Height(), 600);
}

}  // namespace
