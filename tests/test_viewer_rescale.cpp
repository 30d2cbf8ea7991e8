// The viewer moved to a screen of another scale (a Wayland output of
// another scale, a monitor of another DPI), through the application's loop
// on the headless backend: the picture it shows at once is the one a start on
// that screen draws, pixel for pixel, without a report of its own, and the
// next click draws at the new size as a start there would.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Unit1.h"

namespace {

using namespace vcl;

struct TRun {
  TBitmap Picture;
  std::string Reports;
  int ClientWidth = 0;
};

// Starts the viewer on a screen of `ppi`, moves it to screens of `moves`
// in turn, then clicks on the image `clicks` times.
TRun Start(int ppi, const std::vector<int>& moves, int clicks = 0) {
  testsupport::FreshApplication fresh;
  fresh.Backend->PixelsPerInch = ppi;
  Application->CreateForm(Form1);
  for (const int to : moves) {
    TEvent rescale;
    rescale.Kind = TEvent::TKind::Rescale;
    rescale.PixelsPerInch = to;
    fresh.Backend->Events.push_back(rescale);
  }
  for (int k = 0; k < clicks; ++k) fresh.Backend->Click(Form1->Image1.Left + 1, Form1->Image1.Top + 1);
  testsupport::CapturedOutput errors;
  Application->Run();
  EXPECT_EQ(errors.Errors(), "");
  TRun run{*Form1->Image1.Picture(), fresh.Console->Written, Form1->ClientWidth};
  Form1 = nullptr;
  return run;
}

TEST(ViewerRescale, ShowsAtOnceWhatAStartThereDrawsAndDrawsOnAtTheNewSize) {
  const std::vector<int> journeys[] = {
      {192, 96}, {96, 192}, {288, 96}, {96, 288}, {96, 144}, {144, 96}, {120, 97}, {96, 192, 96}, {192, 96, 288},
  };
  for (const auto& journey : journeys) {
    const int from = journey.front(), to = journey.back();
    const std::vector<int> moves(journey.begin() + 1, journey.end());
    SCOPED_TRACE(testing::Message() << "from " << from << " to " << to << " in " << moves.size() << " move(s)");
    const TRun there = Start(to, {}), moved = Start(from, moves);
    EXPECT_EQ(moved.ClientWidth, there.ClientWidth);
    EXPECT_TRUE(testsupport::SamePicture(moved.Picture, there.Picture));
    EXPECT_EQ(moved.Reports, there.Reports);
    const TRun thereClicked = Start(to, {}, 1), movedClicked = Start(from, moves, 1);
    EXPECT_TRUE(testsupport::SamePicture(movedClicked.Picture, thereClicked.Picture));
    EXPECT_EQ(movedClicked.Reports, thereClicked.Reports);
  }
}

}  // namespace
