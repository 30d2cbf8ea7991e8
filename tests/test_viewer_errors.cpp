// An error in the viewer's own handler: a failed console write abandons the
// drawing, is shown in the error box, and leaves the distance where it was.
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Unit1.h"
#include "rtl/Console.h"
#include "vcl/HeadlessBackend.h"

namespace {

using namespace vcl;

// Returns what `action` wrote to the console.
std::string Captured(const std::function<void()>& action) {
  std::ostringstream out;
  rtl::SetOutput(&out);
  action();
  rtl::SetOutput(nullptr);
  return out.str();
}

bool SamePicture(const TBitmap& a, const TBitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Data(), a.Data() + static_cast<std::size_t>(a.Width()) * a.Height(), b.Data());
}

TEST(ViewerErrors, AFailedWriteIsShownAndTheSameDistanceIsDrawnNext) {
  Application->Initialize();
  Captured([] { Application->CreateForm(Form1); });
  auto& backend = static_cast<THeadlessBackend&>(Application->Backend());

  // Clicks the image and checks that it draws distance `d` as a fresh drawing would.
  auto expectClickDraws = [](int d) {
    const std::string report = Captured([d] {
      ClearImage();
      DrawScene(100, 150, d);
    });
    const TBitmap picture = *Form1->Image1.Picture();
    Captured([] { ClearImage(); });
    EXPECT_EQ(Captured([] { Form1->Image1.Click(); }), report) << "distance " << d;
    EXPECT_TRUE(SamePicture(*Form1->Image1.Picture(), picture)) << "distance " << d;
  };
  expectClickDraws(270);

  // A pipe whose reading end is closed fails every write with EPIPE.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  std::ostringstream errors;
  {
    rtl::FdStreamBuf buffer(ends[1]);
    std::ostream failing(&buffer);
    rtl::SetOutput(&failing);
    std::streambuf* oldErrors = std::cerr.rdbuf(errors.rdbuf());
    Form1->Image1.Click();
    std::cerr.rdbuf(oldErrors);
    rtl::SetOutput(nullptr);
  }
  close(ends[1]);
  ASSERT_EQ(backend.ErrorBoxes.size(), 1u);
  EXPECT_EQ(backend.ErrorBoxes[0].Caption, Application->Title);
  EXPECT_EQ(backend.ErrorBoxes[0].Text, "I/O error 32.");
  EXPECT_EQ(errors.str(), "I/O error 32.\r\n");

  // The failed click was at 240: the next click draws 240 again, the one after it 210.
  expectClickDraws(240);
  expectClickDraws(210);
  EXPECT_EQ(backend.ErrorBoxes.size(), 1u);
}

}  // namespace
