// A backend without a window, and a console without a terminal, for tests.
//
// What the backend does: pushes the events a test scripted into the
// application's queue, in order; counts presentations; records the error
// boxes it was asked to show, whether the form was shown, where, and
// whether it was hidden; answers the screen's pixels per inch and the work
// area that a test sets. Time passes only as far as the test says: a None
// event in the script is a moment of quiet, which ends what has arrived so
// far; once the script has run out, a wait with a time limit finds nothing
// at once, and a wait without one ends the script as the user would, with
// a close.
// What it does not do: open a display, show anything, wait for real time.
//
// The console keeps what it takes, and takes it as a test says: all at
// once, nothing for a while (a stalled console), a few bytes a time (short
// writes), or up to a point where it fails for good.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "rtl/ConsoleQueue.h"
#include "vcl/Backend.h"
#include "vcl/Screen.h"

namespace vcl {

class THeadlessBackend : public TBackend {
 public:
  struct TErrorBox {
    std::string Caption, Text;
    int PixelsPerInch;
  };

  bool Open(TEventQueue& events) override {
    FQueue = &events;
    return true;
  }
  double ScreenPixelsPerInch() override { return PixelsPerInch; }
  TRect WorkArea(const TForm&) override { return Area; }
  bool Show(TForm&, const TRect& place) override {
    Shown = true;
    Place = place;
    return Shows;
  }
  void Hide(TForm&) override { Hidden = true; }
  void Present(TForm&) override { ++Presented; }
  bool ShowErrorBox(const std::string& caption, const std::string& text, int pixelsPerInch) override {
    ErrorBoxes.push_back({caption, text, pixelsPerInch});
    if (WhileBoxIsUp) WhileBoxIsUp();
    return true;
  }
  void WaitEvent(int timeout) override {
    if (Events.empty() && timeout != 0 && WhileWaiting) WhileWaiting();
    if (Events.empty() && timeout < 0) {
      ++ClosedByScriptEnd;
      FQueue->Push(TEvent::Of(TEvent::TKind::Close));
      return;
    }
    while (!Events.empty() && !FQueue->Full()) {
      TEvent event = std::move(Events.front());
      Events.pop_front();
      if (AfterEvent) AfterEvent(event);
      if (event.Kind == TEvent::TKind::None) return;
      FQueue->Push(std::move(event));
    }
  }
  void Wake() override { ++Wakes; }

  // What the test sets.
  double PixelsPerInch = DesignPixelsPerInch;
  TRect Area{0, 0, 1 << 20, 1 << 20};
  bool Shows = true;
  // The events to hand out, first to last.
  std::deque<TEvent> Events;
  // Called while an error box is up, as if the user acted meanwhile.
  std::function<void()> WhileBoxIsUp;
  // Called when a wait that may take time finds nothing: time passes, and
  // the test may script what happens meanwhile.
  std::function<void()> WhileWaiting;
  // Called with each event as it arrives.
  std::function<void(const TEvent&)> AfterEvent;

  // What the test reads.
  bool Shown = false, Hidden = false;
  TRect Place;
  int Presented = 0, Wakes = 0, ClosedByScriptEnd = 0;
  std::vector<TErrorBox> ErrorBoxes;

  // Scripting helpers.
  void Click(int x, int y, int count = 1) {
    Add(TEvent::TKind::Press, x, y, count);
    Add(TEvent::TKind::Release, x, y, 0);
  }
  void Key(const std::string& text) {
    TKeyStroke stroke;
    stroke.Text = text;
    Events.push_back(TEvent::KeyOf(std::move(stroke)));
  }
  void Add(TEvent::TKind kind, int x = 0, int y = 0, int count = 0) { Events.push_back(TEvent::Of(kind, x, y, count)); }

 private:
  TEventQueue* FQueue = nullptr;
};

class THeadlessConsole : public rtl::TConsoleSink {
 public:
  long Take(const char* data, std::size_t size, int& error) override {
    ++Takes;
    if (size == 0) return 0;
    if (Written.size() >= FailAt) {
      error = FailError;
      return -1;
    }
    if (Stalled) return 0;
    std::size_t taken = std::min({size, AtMost, FailAt - Written.size()});
    Written.append(data, taken);
    return static_cast<long>(taken);
  }
  // A wait for the console ends its stall: the terminal was let go, the
  // reader came back.
  void WaitWritable(int) override {
    ++Waits;
    Stalled = false;
  }

  // What the test sets.
  bool Stalled = false;
  // The most taken by one write.
  std::size_t AtMost = std::numeric_limits<std::size_t>::max();
  // Once this much is written, every write fails with FailError.
  std::size_t FailAt = std::numeric_limits<std::size_t>::max();
  int FailError = EPIPE;

  // What the test reads.
  std::string Written;
  int Takes = 0, Waits = 0;
};

}  // namespace vcl
