// What backends report, and the application's one queue of it.
//
// A backend translates its system's events into TEvent values and pushes
// them into the queue the application gave it; the application takes them
// from there in order and dispatches its handlers itself. What may enter is
// decided here, once, as events enter, so no backend keeps a queue or a
// rule of its own.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include "vcl/Input.h"

namespace vcl {

// What a backend reports. Positions are in the form's client pixels: a
// backend on a scaled output converts from its logical pixels first.
struct TEvent {
  enum class TKind {
    // Nothing happened; never queued.
    None,
    // The left button went down at (X, Y); Count is the press's number in a
    // run of quick presses (2: the second press of a double click).
    Press,
    // The left button came up at (X, Y), wherever the pointer is by then.
    Release,
    // A press can no longer become a click (the window lost the pointer).
    CancelPress,
    // A key press, or the text it made: Stroke.
    Key,
    // The user asked to close the main form's window.
    Close,
    // The window now shows on a screen of PixelsPerInch, as the system
    // reports it (moved to another monitor, or the user's text size changed).
    Rescale,
    // The display went away; Reason says so in the program's words.
    Lost,
  };

  TKind Kind = TKind::None;
  int X = 0, Y = 0, Count = 0;
  TKeyStroke Stroke;
  double PixelsPerInch = 0;
  std::string Reason;

  // An event of `kind`, at (x, y) for the pointer's.
  static TEvent Of(TKind kind, int x = 0, int y = 0, int count = 0) {
    TEvent event;
    event.Kind = kind;
    event.X = x;
    event.Y = y;
    event.Count = count;
    return event;
  }
  static TEvent KeyOf(TKeyStroke stroke) {
    TEvent event = Of(TKind::Key);
    event.Stroke = std::move(stroke);
    return event;
  }
  static TEvent RescaleTo(double pixelsPerInch) {
    TEvent event = Of(TKind::Rescale);
    event.PixelsPerInch = pixelsPerInch;
    return event;
  }
  static TEvent LostFor(std::string reason) {
    TEvent event = Of(TKind::Lost);
    event.Reason = std::move(reason);
    return event;
  }

  // Whether the event is the user's input to the form, which the
  // application drops while it takes none.
  bool IsInput() const {
    return Kind == TKind::Press || Kind == TKind::Release || Kind == TKind::CancelPress || Kind == TKind::Key;
  }
};

// The events waiting to be handled, first to last. As an event enters:
//  - a close or a lost display overtakes the input waiting before it,
//    however much there is: that input is dropped;
//  - while input is refused (an error box was up), input is dropped.
class TEventQueue {
 public:
  // The most that waits: enough to see a close behind any burst a person
  // can type or click, little enough to stay small when a program floods
  // the window with input. A backend takes no more of its system's events
  // while the queue is full; they wait in the system's queue meanwhile.
  static constexpr std::size_t LookAhead = 4096;

  // Takes an event a backend translated, by the rules above. A None event
  // is no event.
  void Push(TEvent event);
  bool Empty() const { return FEvents.empty(); }
  bool Full() const { return FEvents.size() >= LookAhead; }
  // Takes the first event out; a None event when none waits.
  TEvent Pop();
  // Drops every input event that waits, and each one that comes until
  // TakeInput.
  void RefuseInput();
  void TakeInput() { FRefusingInput = false; }
  // Drops everything that waits: the program is closing.
  void Clear() { FEvents.clear(); }

 private:
  std::deque<TEvent> FEvents;
  bool FRefusingInput = false;
};

}  // namespace vcl
