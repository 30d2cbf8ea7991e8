// An error box's picture (ErrorBox.h) in a window of its own, a modal child
// of the form's where there is one (the compositor places it over the
// form). The OK button shows held while the left button is down on it and
// dismisses on its release there; Enter, Escape and Space dismiss on their
// release, so the release of a key that raised the error does not. The
// backend runs the wait and routes the box's input here; input meant for
// other windows is dropped meanwhile.
#pragma once

#include <cstdint>

#include "vcl/ErrorBox.h"
#include "vcl/wayland/Window.h"

namespace vcl::wayland {

class TModalBox {
 public:
  TModalBox(TErrorBox& box, TDisplay& display, libdecor* decor, TWindow::TListener& listener,
            const std::string& caption, const std::string& appId, TWindow* owner, int scale);

  // Maps the box and draws it. False when the connection failed meanwhile.
  bool Show();
  bool Dismissed() const { return FDismissed; }
  TWindow& Window() { return FWindow; }

  // Input for the box's surface, in its logical pixels (1/256 of one).
  void Button(std::int32_t x, std::int32_t y, bool pressed);
  void KeyDown(std::uint32_t sym);
  void KeyUp(std::uint32_t sym);
  // Its close button, or the owner's close.
  void Dismiss() { FDismissed = true; }
  // Draws the box again, with its button up or held.
  void Paint();
  // A buffer came back: a drawing that waited for one is made.
  void BufferFree() {
    if (FWaiting) Paint();
  }

 private:
  TErrorBox& FBox;
  TWindow FWindow;
  int FScale;
  bool FButtonDown = false;
  // The dismissing key that went down while the box was up.
  std::uint32_t FKeyDown = 0;
  bool FDismissed = false;
  // A drawing waits for a buffer.
  bool FWaiting = false;
};

}  // namespace vcl::wayland
