// The application's event queue: what it takes, and what it drops
// (Events.h says when).
#include "vcl/Events.h"

namespace vcl {

void TEventQueue::Push(TEvent event) {
  if (event.Kind == TEvent::TKind::None) return;
  if (event.IsInput() && FRefusingInput) return;
  if (event.Kind == TEvent::TKind::Close || event.Kind == TEvent::TKind::Lost)
    std::erase_if(FEvents, [](const TEvent& waiting) { return waiting.IsInput(); });
  FEvents.push_back(std::move(event));
}

TEvent TEventQueue::Pop() {
  if (FEvents.empty()) return {};
  TEvent event = std::move(FEvents.front());
  FEvents.pop_front();
  return event;
}

void TEventQueue::RefuseInput() {
  FRefusingInput = true;
  std::erase_if(FEvents, [](const TEvent& waiting) { return waiting.IsInput(); });
}

}  // namespace vcl
