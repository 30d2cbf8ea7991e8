/*
 * Runs an error box in a window of its own: input changes the button's state, repaints the picture
 * and in the end sets FDismissed. Mouse and keyboard alike need a press and then a release to
 * dismiss it.
 */
#include "vcl/wayland/ModalBox.h"

#include "vcl/Input.h"
#include "vcl/KeySyms.h"

namespace vcl::wayland {

TModalBox::TModalBox(TErrorBox& box, TDisplay& display, libdecor* decor, TWindow::TListener& listener,
                     const std::string& caption, const std::string& appId, TWindow* owner, int scale)
    : FBox(box), FWindow(display, decor, listener, caption, appId, owner, scale), FScale(scale) {}

bool TModalBox::Show() {
  if (!FWindow.Map(FBox.Width(), FBox.Height(), FScale)) return false;
  Paint();
  return true;
}

void TModalBox::Paint() {
  const TBitmap& picture = FBox.Paint(FButtonDown);
  FWaiting = !FWindow.Draw(clBlack, {{&picture, picture.Bounds()}}, picture.Width(), picture.Height(), FScale);
}

void TModalBox::Button(std::int32_t x, std::int32_t y, bool pressed) {
  const bool onButton = FBox.OnButton(PixelAtFixed(x, FScale), PixelAtFixed(y, FScale));
  if (pressed) {
    if (!onButton) return;
    FButtonDown = true;
    Paint();
    return;
  }
  // A release whose press began off the button does not count.
  if (!FButtonDown) return;
  FButtonDown = false;
  Paint();
  if (onButton) FDismissed = true;
}

void TModalBox::KeyDown(std::uint32_t sym) {
  if (DismissesErrorBox(sym)) FKeyDown = sym;
}

void TModalBox::KeyUp(std::uint32_t sym) {
  // The release must match the last dismissing key pressed; one without its press here does
  // nothing.
  if (FKeyDown != 0 && sym == FKeyDown) FDismissed = true;
}

}  // namespace vcl::wayland
