// Application title, image canvas, and how the application runs event handlers.
#include <fenv.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/Errors.h"
#include "vcl/Forms.h"

namespace {

using namespace vcl;

// The title is cut at the first dot after the last separator, of either kind: the dot in the
// directory x.y leaves LensView.EXE whole, and lens.view.bin gives Lens, not Lens.view. Letters
// after the first become lower case.
TEST(TitleFromPath, TakesTheFileNameUpToItsFirstDotCapitalised) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/x/lensview", "Lensview"},
      {"/a/b/LENSVIEW.EXE", "Lensview"},
      {"lens.view.bin", "Lens"},
      {"C:\\Program Files\\Lens\\lensview.exe", "Lensview"},
      {"Z:\\tmp/x.y\\LensView.EXE", "Lensview"},
  };
  for (const auto& c : cases) EXPECT_EQ(TitleFromPath(c.path), c.title) << c.path;
}

TEST(Image, CreatesItsBitmapAtTheControlSizeOnFirstUseAndKeepsIt) {
  TImage image;
  image.Width = 7;
  image.Height = 5;
  EXPECT_EQ(image.Picture(), nullptr);
  TCanvas& canvas = image.Canvas();
  const TBitmap* bitmap = image.Picture();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 7);
  EXPECT_EQ(bitmap->Height(), 5);
  // (6, 4) is the last pixel of a 7 by 5 bitmap, so reading and then marking it covers the full
  // extent.
  EXPECT_EQ(bitmap->At(6, 4), clWhite);
  canvas.SetPixel(6, 4, clRed);
  // Neither a later use nor a new control size replaces the drawing.
  image.Width = 9;
  EXPECT_EQ(&image.Canvas(), &canvas);
  EXPECT_EQ(image.Picture(), bitmap);
  EXPECT_EQ(bitmap->Width(), 7);
  EXPECT_EQ(bitmap->At(6, 4), clRed);
}

// A form with one image, created through the application as a program's form is.
class TTestForm : public TForm {
 public:
  TTestForm() {
    AddImage(Image1);
    Image1.Width = 40;
    Image1.Height = 30;
  }
  TImage Image1;
};

TTestForm* TestForm = nullptr;

// A backend routes a client point to the image under it: the image's last
// column and row belong to it, the strip beyond them to none.
TEST(Form, FindsTheImageUnderAClientPoint) {
  TTestForm form;
  form.Image1.Left = 2;
  form.Image1.Top = 1;
  // With Left 2, Top 1 and a size of 40 by 30, the image covers columns 2 to 41 and rows 1 to 30;
  // the cases sit on and just past those limits.
  const struct {
    int x, y;
    bool onImage;
  } cases[] = {{2, 1, true}, {41, 30, true}, {20, 15, true}, {1, 1, false},
               {2, 0, false}, {42, 15, false}, {20, 31, false}, {-1, -1, false}};
  for (const auto& c : cases)
    EXPECT_EQ(form.ImageAt(c.x, c.y), c.onImage ? &form.Image1 : nullptr) << c.x << ", " << c.y;
}

// The floating point exceptions that must trap while a handler runs. Inexact results are left out,
// since ordinary arithmetic such as 1.0 / 3.0 raises them.
constexpr int Faults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

class DispatchTest : public testing::Test {
 protected:
  // FFresh is a member, so it is constructed before this body runs and CreateForm already works on
  // the fresh application.
  DispatchTest() { Application->CreateForm(TestForm); }
  // This body runs before FFresh is destroyed, so the global is null by then and no later test
  // finds a stale form in it.
  ~DispatchTest() override { TestForm = nullptr; }
  THeadlessBackend& Backend() { return *FFresh.Backend; }

 private:
  testsupport::FreshApplication FFresh;
};

TEST_F(DispatchTest, RunsHandlersWithFaultsUnmaskedAndPresentsTheFormAfterEach) {
  TObject* clickSender = nullptr;
  TObject* keySender = nullptr;
  int clickFaults = 0, keyFaults = 0;
  char key = 0;
  std::vector<int> presentedBefore;
  TestForm->Image1.OnClick = [&](TObject* sender) {
    clickSender = sender;
    // fegetexcept returns the exceptions enabled as traps at this moment, so it has to be read
    // inside the handler.
    clickFaults = fegetexcept();
    presentedBefore.push_back(Backend().Presented);
  };
  TestForm->OnKeyPress = [&](TObject* sender, char& k) {
    keySender = sender;
    keyFaults = fegetexcept();
    key = k;
    presentedBefore.push_back(Backend().Presented);
  };
  Backend().Click(5, 5);
  Backend().Key("q");
  Application->Run();
  // Shown once, then once after each handler.
  EXPECT_EQ(presentedBefore, (std::vector<int>{1, 2}));
  // One showing plus one presentation after each of the two handlers makes three.
  EXPECT_EQ(Backend().Presented, 3);
  EXPECT_EQ(clickSender, &TestForm->Image1);
  EXPECT_EQ(keySender, TestForm);
  EXPECT_EQ(key, 'q');
  EXPECT_EQ(clickFaults, Faults);
  EXPECT_EQ(keyFaults, Faults);
  EXPECT_EQ(fegetexcept(), 0);
}

// Being volatile keeps the compiler from folding or dropping the arithmetic, so the fault happens
// at run time. Huge * 10.0 would be 1e309, beyond the largest double of about 1.8e308.
volatile double Zero = 0.0, Huge = 1e308, Sink = 0.0;

TEST_F(DispatchTest, ReportsAnErrorOfAHandlerAndAbandonsTheHandler) {
  const struct {
    const char* name;
    std::function<void()> fail;
    const char* text;
  } cases[] = {
      {"range error", [] { rtl::RunError(rtl::reRangeError); }, "Range check error."},
      {"division by zero", [] { Sink = 1.0 / Zero; }, "Floating point division by zero."},
      {"overflow", [] { Sink = Huge * 10.0; }, "Floating point overflow."},
      {"invalid operation", [] { Sink = Zero / Zero; }, "Invalid floating point operation."},
      {"message with its full stop", [] { throw std::runtime_error("Disk full."); }, "Disk full."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool finished = false;
    TestForm->Image1.OnClick = [&](TObject*) {
      c.fail();
      // Reached only if fail returns, so finished stays false when the error cuts the handler
      // short.
      finished = true;
    };
    // Boxes pile up over the cases because all share one backend, so each case counts from here.
    const std::size_t boxes = Backend().ErrorBoxes.size();
    std::string errors;
    {
      testsupport::CapturedOutput captured;
      EXPECT_NO_THROW(Application->Dispatch([] { TestForm->Image1.Click(); }));
      errors = captured.Errors();
    }
    EXPECT_FALSE(finished);
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_EQ(Backend().ErrorBoxes.size(), boxes + 1);
    EXPECT_EQ(Backend().ErrorBoxes.back().Caption, Application->Title);
    EXPECT_EQ(Backend().ErrorBoxes.back().Text, c.text);
    EXPECT_EQ(errors, std::string(c.text) + "\r\n");
    // The traps must be off again even when the handler ended by an error.
    EXPECT_EQ(fegetexcept(), 0);
  }
}

}  // namespace
