// Browser backend of the component-library stand-in; with the files in web/,
// the only code that knows the page. What it does and does not do:
// WebBackend.h.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Program.h"
#include "vcl/Forms.h"
#include "vcl/Screen.h"
#include "vcl/WebBackend.h"
#include "vcl/web/Canvas.h"
#include "vcl/web/Input.h"
#include "vcl/web/Page.h"

namespace vcl {

namespace {

using web::TPageEvent;

class TWebBackend final : public TBackend {
 public:
  bool Open(TEventQueue& events) override;
  double ScreenPixelsPerInch() override { return DesignPixelsPerInch * lens_page_pixel_ratio(); }
  TRect WorkArea(const TForm&) override;
  bool Show(TForm& form, const TRect& place) override;
  void Hide(TForm& form) override;
  void Present(TForm& form) override;
  bool ShowErrorBox(const std::string& caption, const std::string& text, int) override {
    return lens_page_error_box(caption.c_str(), text.c_str()) != 0;
  }
  void WaitEvent(int timeout) override;
  void Wake() override { lens_page_wake(); }

 private:
  // The image the canvas shows: the form's first.
  const TImage* Shown() const;
  // Pushes the page's events that wait, until the queue is full; false
  // when there were none.
  bool TakeEvents();
  TEvent Translate(const TPageEvent& event) const;

  TEventQueue* FEvents = nullptr;
  TForm* FForm = nullptr;
  // What the canvas shows, in the form's pixels.
  TRect FPart;
  std::vector<std::uint8_t> FRgba;
};

bool TWebBackend::Open(TEventQueue& events) {
  FEvents = &events;
  if (lens_page_open() != 0) return true;
  rtl::Complain("cannot open a window: there is no page with a canvas to show it in");
  return false;
}

TRect TWebBackend::WorkArea(const TForm&) {
  int width = 0, height = 0;
  lens_page_area(&width, &height);
  return {0, 0, width, height};
}

const TImage* TWebBackend::Shown() const {
  return FForm != nullptr && !FForm->Images().empty() ? FForm->Images().front() : nullptr;
}

// The page lays the canvas out: `place` has no say.
bool TWebBackend::Show(TForm& form, const TRect&) {
  FForm = &form;
  const TImage* image = Shown();
  FPart = image != nullptr ? image->VisiblePart() : TRect{};
  lens_page_show(form.Caption.c_str(), FPart.Width(), FPart.Height());
  return true;
}

void TWebBackend::Hide(TForm&) {
  FForm = nullptr;
  lens_page_hide();
}

void TWebBackend::Present(TForm& form) {
  if (&form != FForm) return;
  const TImage* image = Shown();
  if (image == nullptr || image->Picture() == nullptr) return;
  FPart = image->VisiblePart();
  web::ToRgba(*image->Picture(), FPart.MovedTo(0, 0), FRgba);
  if (!FRgba.empty()) lens_page_present(FRgba.data(), FPart.Width(), FPart.Height());
}

void TWebBackend::WaitEvent(int timeout) {
  if (TakeEvents()) return;
  lens_page_wait(timeout);
  TakeEvents();
}

bool TWebBackend::TakeEvents() {
  bool took = false;
  TPageEvent event{};
  while (!FEvents->Full() && lens_page_next(&event) != 0) {
    FEvents->Push(Translate(event));
    took = true;
  }
  return took;
}

TEvent TWebBackend::Translate(const TPageEvent& event) const {
  // The canvas shows FPart of the form: its pixels are the form's there.
  const auto at = [&](TEvent::TKind kind, int count) {
    return TEvent::Of(kind, FPart.Left + web::PixelUnder(event.X, event.ShownWidth, FPart.Width()),
                      FPart.Top + web::PixelUnder(event.Y, event.ShownHeight, FPart.Height()), count);
  };
  switch (event.Kind) {
    case TPageEvent::TKind::Press:
      return at(TEvent::TKind::Press, web::PressCount(event.Detail, event.Pointer));
    case TPageEvent::TKind::Release:
      return at(TEvent::TKind::Release, 0);
    case TPageEvent::TKind::CancelPress:
      return TEvent::Of(TEvent::TKind::CancelPress);
    case TPageEvent::TKind::Key:
      return TEvent::KeyOf(
          web::KeyStroke(std::string_view(event.Key, strnlen(event.Key, sizeof event.Key)), event.Modifiers));
    case TPageEvent::TKind::Rescale:
      return TEvent::RescaleTo(DesignPixelsPerInch * event.PixelRatio);
    default:
      return {};
  }
}

}  // namespace

std::unique_ptr<TBackend> CreateWebBackend() { return std::make_unique<TWebBackend>(); }

std::unique_ptr<TBackend> CreateWindowBackend() { return CreateWebBackend(); }

}  // namespace vcl
