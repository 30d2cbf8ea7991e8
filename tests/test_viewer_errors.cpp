// An error in the viewer's own handler: a failed console write abandons the
// drawing, is shown in the error box, and leaves the distance where it was.
#include <algorithm>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Unit1.h"
#include "rtl/Console.h"

namespace {

using namespace vcl;

using testsupport::Captured;

TEST(ViewerErrors, AFailedWriteIsShownAndTheSameDistanceIsDrawnNext) {
  testsupport::FreshApplication fresh;
  Captured([] { Application->CreateForm(Form1); });
  THeadlessBackend& backend = *fresh.Backend;

  // Clicks the image and checks that it draws distance `d` as a fresh drawing would.
  auto expectClickDraws = [](int d) {
    const std::string report = Captured([d] {
      ClearImage();
      DrawScene(100, 150, d);
    });
    const TBitmap picture = *Form1->Image1.Picture();
    Captured([] { ClearImage(); });
    EXPECT_EQ(Captured([] { Application->Dispatch([] { Form1->Image1.Click(); }); }), report) << "distance " << d;
    EXPECT_TRUE(testsupport::SamePicture(*Form1->Image1.Picture(), picture)) << "distance " << d;
  };
  expectClickDraws(270);

  std::string errors;
  {
    testsupport::FailingOutput failing;
    testsupport::CapturedOutput captured(&failing);
    Application->Dispatch([] { Form1->Image1.Click(); });
    errors = captured.Errors();
  }
  ASSERT_EQ(backend.ErrorBoxes.size(), 1u);
  EXPECT_EQ(backend.ErrorBoxes[0].Caption, Application->Title);
  EXPECT_EQ(backend.ErrorBoxes[0].Text, "I/O error 101.");
  EXPECT_EQ(errors, "I/O error 101.\r\n");

  // The failed click was at 240: the next click draws 240 again, the one after it 210.
  expectClickDraws(240);
  expectClickDraws(210);
  EXPECT_EQ(backend.ErrorBoxes.size(), 1u);
  Form1 = nullptr;
}

}  // namespace
