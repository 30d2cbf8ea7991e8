// The application's event loop, run on the headless backend and console:
// what a stalled, slow or failing console does to the input and the end of
// the program, what a close and an error box drop, and how the program ends
// when there is no window or the display goes away.
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/Console.h"
#include "rtl/ConsoleQueue.h"
#include "rtl/Errors.h"
#include "rtl/Program.h"
#include "vcl/Forms.h"

namespace {

using namespace vcl;
using TKind = TEvent::TKind;

// A form whose every click and key writes one numbered report of a given
// size, as the viewer writes one per drawing.
class TReportForm : public TForm {
 public:
  TReportForm() {
    AddImage(Image1);
    ClientWidth = 30;
    ClientHeight = 20;
    Image1.Width = 20;
    Image1.Height = 10;
    OnCreate = [this](TObject*) { Report(); };
    Image1.OnClick = [this](TObject*) { Report(); };
    OnKeyPress = [this](TObject*, char&) { Report(); };
  }
  void Report() {
    const std::string number = std::to_string(Reports);
    rtl::WriteLn(rtl::Output(), "report " + number + std::string(ReportSize - number.size() - 9, '.'));
    ++Reports;
  }
  TImage Image1;
  int Reports = 0;
  // Bytes a report takes, its line end included.
  std::size_t ReportSize = 64;
};

TReportForm* Form = nullptr;

// The reports 0 to count - 1 as a console that took them all holds them.
std::string Reports(int count, std::size_t size = 64) {
  std::string all;
  for (int k = 0; k < count; ++k) {
    const std::string number = std::to_string(k);
    all += "report " + number + std::string(size - number.size() - 9, '.') + "\r\n";
  }
  return all;
}

class ApplicationTest : public testing::Test {
 protected:
  ~ApplicationTest() override { Form = nullptr; }
  THeadlessBackend& Backend() { return *FFresh.Backend; }
  THeadlessConsole& Console() { return *FFresh.Console; }
  // Creates the form; its create event writes report 0.
  void Create() { Application->CreateForm(Form); }
  // Runs the loop and returns what it wrote on standard error.
  std::string Run() {
    testsupport::CapturedOutput errors(&rtl::Output());
    Application->Run();
    return errors.Errors();
  }

 private:
  testsupport::FreshApplication FFresh;
};

TEST_F(ApplicationTest, AConsoleThatKeepsUpTakesEachReportAsItIsWritten) {
  Create();
  EXPECT_EQ(Console().Written, Reports(1));
  std::vector<std::string> seen;
  Form->OnKeyPress = [&](TObject*, char&) {
    seen.push_back(Console().Written);
    Form->Report();
  };
  Form->Image1.OnClick = [&](TObject*) {
    seen.push_back(Console().Written);
    Form->Report();
  };
  Backend().Click(5, 5);
  Backend().Key("a");
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(seen, (std::vector<std::string>{Reports(1), Reports(2)}));
  EXPECT_EQ(Console().Written, Reports(3));
  EXPECT_TRUE(Backend().Hidden) << "closing takes the window away";
  EXPECT_EQ(Application->ExitCode(), 0);
}

// A stalled console (a stopped terminal, a pipe nobody reads) never holds
// the window: input is taken, its reports wait in order, and the program
// ends only once the console has taken every one.
TEST_F(ApplicationTest, AStalledConsoleHoldsTheReportsNotTheInput) {
  Console().Stalled = true;
  Create();
  for (int k = 0; k < 5; ++k) Backend().Key("x");
  int drawnBeforeTheEnd = 0;
  Backend().AfterEvent = [&](const TEvent& event) {
    if (event.Kind == TKind::Close) drawnBeforeTheEnd = Form->Reports;
  };
  // The close comes on its own, after the keys were handled.
  Backend().WhileWaiting = [this] {
    if (Backend().Events.empty() && Form->Reports == 6) Backend().Add(TKind::Close);
  };
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(drawnBeforeTheEnd, 6);
  EXPECT_GT(Console().Waits, 0) << "the end waits for the console";
  EXPECT_EQ(Console().Written, Reports(6));
  EXPECT_EQ(Application->ExitCode(), 0);
}

TEST_F(ApplicationTest, ShortWritesKeepEveryReportWholeAndInOrder) {
  Console().AtMost = 7;
  Create();
  for (int k = 0; k < 20; ++k) Backend().Key("x");
  Run();
  EXPECT_EQ(Console().Written, Reports(21));
}

// Past the queue's bound the form takes no input: clicks and keys are
// dropped, not saved up, until the console has caught up.
TEST_F(ApplicationTest, PastTheBoundInputIsDroppedUntilTheConsoleCatchesUp) {
  Console().Stalled = true;
  Create();
  Form->ReportSize = 64 * 1024;
  // The report that goes past the bound is still taken; then none.
  const int taken = static_cast<int>(rtl::TConsoleQueue::MaxPending / Form->ReportSize);
  for (int k = 0; k < taken + 10; ++k) Backend().Key("x");
  // A click past the bound: neither its press nor its release counts, also
  // once the console has caught up before the release.
  Backend().Add(TKind::Press, 5, 5, 1);
  int reportsWhenLetGo = -1;
  Backend().WhileWaiting = [&] {
    if (reportsWhenLetGo >= 0) return;
    reportsWhenLetGo = Form->Reports;
    Console().Stalled = false;
    Backend().Add(TKind::Release, 5, 5);
    Backend().Key("y");
  };
  Run();
  EXPECT_EQ(reportsWhenLetGo, 1 + taken);
  EXPECT_EQ(Form->Reports, 2 + taken) << "after the console caught up, a key counts again";
  EXPECT_EQ(Console().Written.size(), static_cast<std::size_t>(1 + taken) * Form->ReportSize + 64);
}

// The message of a failed write with the C library's error number `code`
// (WebAssembly's C library numbers its errors otherwise than Linux).
std::string IoError(int code) { return "I/O error " + std::to_string(code) + "."; }

// Reports that fail between handlers (the reader went away while they
// waited) are shown as any handler's error, once, and the program goes on.
TEST_F(ApplicationTest, AFailureBetweenHandlersIsShownInTheErrorBox) {
  Console().Stalled = true;
  Create();
  Backend().Key("x");
  Backend().WhileWaiting = [this] {
    Console().Stalled = false;
    Console().FailAt = 0;
  };
  EXPECT_EQ(Run(), IoError(EPIPE) + "\r\n");
  EXPECT_EQ(Form->Reports, 2);
  ASSERT_EQ(Backend().ErrorBoxes.size(), 1u);
  EXPECT_EQ(Backend().ErrorBoxes[0].Caption, Application->Title);
  EXPECT_EQ(Backend().ErrorBoxes[0].Text, IoError(EPIPE));
  EXPECT_EQ(Console().Written, "");
  EXPECT_EQ(Backend().ClosedByScriptEnd, 1) << "the loop went on";
  EXPECT_EQ(Application->ExitCode(), EPIPE) << "the lost reports' error";
}

// A report that a handler could not write is shown at once, and the program
// goes on; its end says in the exit code that reports were lost.
TEST_F(ApplicationTest, AReportLostMidRunMakesItsErrorTheExitCode) {
  Create();
  Backend().Key("x");
  // The console fails ten bytes into the second key's report; a third key
  // comes after the box.
  Backend().WhileWaiting = [this, step = 0]() mutable {
    if (step == 0) {
      Console().FailAt = Console().Written.size() + 10;
      Console().FailError = ENOSPC;
      Backend().Key("y");
    }
    if (step == 1) Backend().Key("z");
    ++step;
  };
  EXPECT_EQ(Run(), IoError(ENOSPC) + "\r\n" + IoError(ENOSPC) + "\r\n");
  EXPECT_EQ(Backend().ErrorBoxes.size(), 2u);
  EXPECT_EQ(Console().Written, Reports(2) + Reports(3).substr(Reports(2).size(), 10));
  EXPECT_EQ(Application->ExitCode(), ENOSPC);
}

// The window has gone; the reports that wait cannot be written any more:
// the program says so and ends with the error number, as a console program
// ends on a failed write.
TEST_F(ApplicationTest, ReportsLostAtTheEndGiveTheirErrorAsExitCode) {
  Console().Stalled = true;
  Console().FailError = EPIPE;
  Create();
  Backend().Key("x");
  Backend().Add(TKind::Close);
  Backend().AfterEvent = [this](const TEvent& event) {
    if (event.Kind == TKind::Close) Console().FailAt = 0;
  };
  EXPECT_EQ(Run(), IoError(EPIPE) + "\r\n");
  EXPECT_TRUE(Backend().ErrorBoxes.empty()) << "no box once the window has gone";
  EXPECT_EQ(Application->ExitCode(), EPIPE);
}

// A close takes effect at once, however much input waits before it: the
// window goes, and nothing of that input is drawn.
TEST_F(ApplicationTest, ACloseOvertakesTheInputWaitingBeforeIt) {
  Create();
  for (int k = 0; k < 1000; ++k) {
    Backend().Key("x");
    Backend().Click(5, 5);
  }
  Backend().Add(TKind::Close);
  Run();
  EXPECT_EQ(Form->Reports, 1);
  EXPECT_TRUE(Backend().Hidden);
  EXPECT_EQ(Backend().ClosedByScriptEnd, 0);
}

// Input that a person gave while an error box was up, or had given before
// and that still waited, does not count; what comes after the box does.
TEST_F(ApplicationTest, InputWaitingWhenAnErrorBoxClosesIsDropped) {
  Create();
  Form->Image1.OnClick = [](TObject*) { rtl::RunError(rtl::reRangeError); };
  Backend().Click(5, 5);
  Backend().Key("before");
  Backend().WhileBoxIsUp = [this] {
    Backend().Key("during");
    Backend().Add(TKind::Press, 5, 5, 1);
  };
  // What arrives once the box has gone is the user's next input; the close
  // comes a moment later.
  Backend().WhileWaiting = [this] {
    if (!Backend().ErrorBoxes.empty() && Form->Reports == 1) {
      Backend().Key("after");
      Backend().Add(TKind::None);
      Backend().Add(TKind::Close);
    }
  };
  EXPECT_EQ(Run(), "Range check error.\r\n");
  ASSERT_EQ(Backend().ErrorBoxes.size(), 1u);
  EXPECT_EQ(Console().Written, Reports(2));
}

// The display went away: the program says so and ends with exit code 1 at
// once, without waiting for a stalled console.
TEST_F(ApplicationTest, ALostDisplayEndsTheProgramAtOnce) {
  Console().Stalled = true;
  Create();
  Backend().Key("x");
  TEvent lost;
  lost.Kind = TKind::Lost;
  lost.Reason = "lost the display :9: the X server closed the connection";
  Backend().Events.push_back(lost);
  const std::string errors = Run();
  EXPECT_EQ(errors, rtl::ProgramName() + ": lost the display :9: the X server closed the connection\r\n");
  EXPECT_EQ(Application->ExitCode(), 1);
  EXPECT_EQ(Console().Waits, 0);
  EXPECT_EQ(Form->Reports, 1) << "the input before it is not drawn";
}

TEST_F(ApplicationTest, NoWindowEndsTheProgramWithExitCode1) {
  Create();
  Backend().Shows = false;
  Backend().Key("x");
  Run();
  EXPECT_EQ(Application->ExitCode(), 1);
  EXPECT_EQ(Form->Reports, 1);
}

// A form is scaled to the screen's text size as far as it fits the screen:
// at creation and when it moves to another screen.
TEST(ApplicationFitTest, TheFormIsScaledAtMostAsFarAsItFitsTheScreen) {
  testsupport::FreshApplication fresh;
  fresh.Backend->PixelsPerInch = 192;
  fresh.Backend->Area = {0, 0, 1024, 768};
  Application->CreateForm(Form);
  // 30 x 20 at 96: the area would hold it at far more than 192.
  EXPECT_EQ(Form->PixelsPerInch, 192);
  EXPECT_EQ(Form->ClientWidth, 60);
  fresh.Backend->Area = {0, 0, 40, 768};
  TEvent rescale;
  rescale.Kind = TKind::Rescale;
  rescale.PixelsPerInch = 288;
  fresh.Backend->Events.push_back(rescale);
  Application->Run();
  // 40 wide at 129 (40.3), 41 at 130.
  EXPECT_EQ(Form->PixelsPerInch, 129);
  EXPECT_EQ(Form->ClientWidth, 40);
  Form = nullptr;
}

// The window lies where the form says, moved just enough to lie in the
// work area the backend tells.
TEST(ApplicationPlaceTest, TheWindowLiesAtTheFormsPlaceKeptInTheWorkArea) {
  const struct {
    TRect area, place;
  } cases[] = {
      {{0, 0, 1024, 768}, {40, 50, 70, 70}},        // it fits: the form's own place
      {{0, 0, 60, 768}, {30, 50, 60, 70}},          // beyond the right: moved left
      {{100, 200, 1024, 768}, {100, 200, 130, 220}},  // above and before a panel
      {{0, 0, 20, 10}, {0, 0, 30, 20}},             // larger than the area: its top left shows
  };
  for (const auto& c : cases) {
    testsupport::FreshApplication fresh;
    fresh.Backend->Area = c.area;
    Application->CreateForm(Form);
    Form->Left = 40;
    Form->Top = 50;
    Application->Run();
    EXPECT_EQ(fresh.Backend->Place, c.place) << "in " << c.area;
    Form = nullptr;
  }
}

// Moved to a screen of another text size, the form is scaled from its
// design again by the shared ppi rule; its drawing stays.
TEST_F(ApplicationTest, ARescaleScalesTheFormFromItsDesign) {
  Create();
  const TBitmap* drawing = Form->Image1.Picture();
  std::vector<int> widths;
  Form->OnKeyPress = [&](TObject*, char&) { widths.push_back(Form->ClientWidth); };
  TEvent rescale;
  rescale.Kind = TKind::Rescale;
  for (const double ppi : {144.0, 60.0}) {
    rescale.PixelsPerInch = ppi;
    Backend().Events.push_back(rescale);
    Backend().Key("x");
  }
  Run();
  EXPECT_EQ(widths, (std::vector<int>{45, 30}));
  EXPECT_EQ(Form->Image1.Picture(), drawing);
}

}  // namespace
