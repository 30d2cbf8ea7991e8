// Drives the viewer's event loop with arbitrary sequences of clicks, double
// clicks, keys, presses off the picture, closes and moments of quiet, while
// its console stalls, takes a few bytes at a time or fails for good, all
// through the headless backend and console. Whatever happens:
//  - the console holds whole reports in the cycle's order (300, 270, ...):
//    what it took is a prefix of them;
//  - every drawing's report arrives, unless an error was shown and the exit
//    code is the failed write's error number;
//  - nothing is drawn once a close has arrived, and the loop then ends.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "ExpectedReport.h"
#include "Unit1.h"
#include "rtl/Errors.h"
#include "vcl/Forms.h"
#include "vcl/HeadlessBackend.h"

namespace {

using vcl::TEvent;
using TKind = TEvent::TKind;

// The reports of the cycle from distance 300 on, more than an input can draw.
const std::string& CycleReports() {
  static const std::string all = [] {
    std::string text;
    for (int k = 0; k < 2048; ++k) text += testsupport::Expected(testsupport::Distances[k % 11]).Report();
    return text;
  }();
  return all;
}

// The length of the first `count` reports of the cycle.
std::size_t ReportsLength(int count) {
  static const auto lengths = [] {
    std::size_t each[11];
    for (int k = 0; k < 11; ++k) each[k] = testsupport::Expected(testsupport::Distances[k]).Report().size();
    return std::to_array(each);
  }();
  std::size_t length = 0;
  for (int k = 0; k < count; ++k) length += lengths[static_cast<std::size_t>(k % 11)];
  return length;
}

// What a moment of quiet does to the console: the None event's X says which,
// its Y how much.
enum TConsoleChange { Stall, Catch, ShortWrites, FailSoon };

void Check(bool holds, const char* what) {
  if (holds) return;
  std::cerr << "broken: " << what << "\n";
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto backend = std::make_unique<vcl::THeadlessBackend>();
  auto console = std::make_unique<vcl::THeadlessConsole>();
  vcl::THeadlessBackend& screen = *backend;
  vcl::THeadlessConsole& terminal = *console;
  std::ostringstream errors;
  std::streambuf* oldErrors = std::cerr.rdbuf(errors.rdbuf());
  vcl::TApplication* previous = vcl::Application;
  auto application = std::make_unique<vcl::TApplication>();
  vcl::Application = application.get();
  application->Initialize(std::move(backend), std::move(console));
  application->CreateForm(Form1);

  // Drawings that ran to their end, the first one included.
  int drawn = 1;
  bool closeArrived = false, drawnAfterClose = false;
  const auto counted = [&](auto handler) {
    return [&, handler](auto... arguments) {
      if (closeArrived) drawnAfterClose = true;
      handler(arguments...);
      ++drawn;
    };
  };
  Form1->Image1.OnClick = counted(Form1->Image1.OnClick);
  Form1->OnKeyPress = counted(Form1->OnKeyPress);

  for (std::size_t k = 0; k + 1 < size; k += 2) {
    const std::uint8_t what = data[k], how = data[k + 1];
    // Points on the picture and, now and then, off it (the strip beside it).
    const int x = how % 4 == 0 ? 601 : how * 2, y = how % 3 == 0 ? 400 : how;
    switch (what % 8) {
      case 0:
        screen.Click(x, y);
        break;
      case 1:
        screen.Click(x, y, 1);
        screen.Click(x, y, 2);
        break;
      case 2:
        screen.Key(std::string(1, static_cast<char>(' ' + how % 95)));
        break;
      case 3: {
        // Keys that type nothing: Tab, Alt with a letter.
        TEvent key;
        key.Kind = TKind::Key;
        key.Stroke.Key = how % 2 == 0 ? vcl::TKey::Tab : vcl::TKey::Other;
        key.Stroke.Text = "x";
        key.Stroke.Alt = how % 2 != 0;
        screen.Events.push_back(key);
        break;
      }
      case 4:
        screen.Add(how % 2 == 0 ? TKind::Press : TKind::Release, x, y, 1);
        break;
      case 5:
        if (how % 8 == 0) screen.Add(TKind::Close);
        break;
      default:
        screen.Add(TKind::None, how % 4, what / 8 + 1);
        break;
    }
  }

  bool failing = false;
  int failError = 0;
  screen.AfterEvent = [&](const TEvent& event) {
    if (event.Kind == TKind::Close) closeArrived = true;
    if (event.Kind != TKind::None) return;
    switch (event.X) {
      case Stall:
        terminal.Stalled = true;
        break;
      case Catch:
        terminal.Stalled = false;
        break;
      case ShortWrites:
        terminal.AtMost = static_cast<std::size_t>(event.Y);
        break;
      case FailSoon:
        // A console that failed stays failed.
        if (failing) break;
        failing = true;
        failError = event.Y % 2 == 0 ? EPIPE : ENOSPC;
        terminal.FailError = failError;
        terminal.FailAt = terminal.Written.size() + static_cast<std::size_t>(event.Y) * 7;
        break;
    }
  };
  // Time passes while the program waits: a stalled console catches up.
  screen.WhileWaiting = [&] { terminal.Stalled = false; };
  application->Run();
  screen.AfterEvent = nullptr;
  screen.WhileWaiting = nullptr;

  const std::string& written = terminal.Written;
  Check(CycleReports().compare(0, written.size(), written) == 0, "the console holds whole reports in cycle order");
  const bool lost = written.size() != ReportsLength(drawn);
  if (lost) {
    Check(failing, "reports are lost only when the console failed");
    Check(!screen.ErrorBoxes.empty() || application->ExitCode() != 0, "a lost report is shown or ends the program");
  }
  Check(application->ExitCode() == 0 || application->ExitCode() == failError,
        "the exit code is the failed write's error number");
  Check(!drawnAfterClose, "nothing is drawn once a close has arrived");

  Form1 = nullptr;
  vcl::Application = previous;
  application.reset();
  std::cerr.rdbuf(oldErrors);
  return 0;
}
