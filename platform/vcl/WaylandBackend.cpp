// The Wayland backend; with the files in wayland/, the only code that
// includes libwayland-client, libdecor and xkbcommon. What it does and does
// not do: WaylandBackend.h.
#include "vcl/WaylandBackend.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <libdecor.h>
#include <wayland-client.h>

#include "rtl/Errors.h"
#include "rtl/Program.h"
#include "vcl/ErrorBox.h"
#include "vcl/Forms.h"
#include "vcl/Input.h"
#include "vcl/Screen.h"
#include "vcl/wayland/Buffers.h"
#include "vcl/wayland/Display.h"
#include "vcl/wayland/ModalBox.h"
#include "vcl/wayland/Seat.h"
#include "vcl/wayland/Window.h"

namespace vcl {

namespace {

using rtl::TMaskedFaults;
using wayland::TDisplay;
using TClock = wayland::TSeat::TClock;

// What is left of `timeout` ms (-1: no limit) begun at `start`.
int Remaining(int timeout, TClock::time_point start) {
  if (timeout < 0) return -1;
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
  return spent >= timeout ? 0 : timeout - static_cast<int>(spent);
}

class TWaylandBackend final : public TBackend, public wayland::TSeat::TSink, public wayland::TWindow::TListener {
 public:
  ~TWaylandBackend() override;
  bool Connect(const std::string& name, std::string& failure);

  bool Open(TEventQueue& events) override {
    FEvents = &events;
    return true;
  }
  double ScreenPixelsPerInch() override { return static_cast<double>(DesignPixelsPerInch) * Scale(); }
  TRect WorkArea(const TForm& form) override;
  bool Show(TForm& form, const TRect& place) override;
  void Hide(TForm& form) override;
  void Present(TForm& form) override;
  bool ShowErrorBox(const std::string& caption, const std::string& text, int pixelsPerInch) override;
  void WaitEvent(int timeout) override;
  void Wake() override { FDisplay.Wake(); }

 private:
  // Buffer pixels per logical pixel of the outputs the form's window shows
  // on; before it shows, the largest output scale.
  int Scale();
  // True when the display is gone; the first time, the loss is reported (a
  // Lost event), unless the program is closing.
  bool LostDisplay();
  void Report(TEvent event) { FEvents->Push(std::move(event)); }
  void CloseAsked();
  // The usable screen in logical pixels: the output the form's window
  // shows on, or the first.
  TRect OutputArea() const;

  // wayland::TSeat::TSink
  int SurfaceScale(wl_surface* surface) override;
  void Button(wl_surface* surface, std::int32_t x, std::int32_t y, bool pressed, std::uint32_t time) override;
  void KeyDown(wl_surface* focus, std::uint32_t sym, const TKeyStroke& stroke) override;
  void KeyUp(wl_surface* focus, std::uint32_t sym) override;

  // wayland::TWindow::TListener
  void CloseAsked(wayland::TWindow& window) override;
  void ScaleChanged(wayland::TWindow& window) override;
  void BufferFree(wayland::TWindow& window) override;

  TDisplay FDisplay;
  libdecor* FDecor = nullptr;
  std::unique_ptr<wayland::TSeat> FSeat;
  std::unique_ptr<wayland::TWindow> FWindow;
  wayland::TModalBox* FBox = nullptr;
  TForm* FForm = nullptr;
  // 0 until learnt.
  int FScale = 0;
  TPressCounter FPresses;
  // A drawing of the form waits for a buffer.
  bool FDrawWaiting = false;
  bool FCloseAsked = false;
  bool FLost = false, FLossReported = false;
  // The application's queue, which takes what translation makes.
  TEventQueue* FEvents = nullptr;
};

// libdecor's complaint (a compositor without xdg-shell, say), kept for the
// window that cannot be made.
std::string DecorComplaint;

void DecorError(libdecor*, libdecor_error, const char* message) {
  if (message != nullptr) DecorComplaint = message;
}

libdecor_interface DecorInterface = {DecorError, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr,    nullptr, nullptr, nullptr, nullptr};

TWaylandBackend::~TWaylandBackend() {
  // On a connection that failed nothing more is said to the compositor; the
  // system frees what is left with the process.
  if (FLost) {
    (void)FWindow.release();
    (void)FSeat.release();
    return;
  }
  FWindow.reset();
  FSeat.reset();
  if (FDecor != nullptr) libdecor_unref(FDecor);
}

bool TWaylandBackend::Connect(const std::string& name, std::string& failure) {
  TMaskedFaults masked;
  if (!FDisplay.Connect(name, failure)) return false;
  FDecor = libdecor_new(FDisplay.Get(), &DecorInterface);
  if (FDecor == nullptr) {
    failure = "the display " + name + " cannot decorate windows (libdecor)";
    return false;
  }
  FSeat = std::make_unique<wayland::TSeat>(FDisplay, *this);
  return true;
}

int TWaylandBackend::Scale() {
  if (FScale == 0) {
    std::vector<int> scales;
    for (const auto& output : FDisplay.Outputs()) scales.push_back(output->Scale);
    FScale = vcl::SurfaceScale(scales, 1);
  }
  return FScale;
}

TRect TWaylandBackend::OutputArea() const {
  const auto& outputs = FDisplay.Outputs();
  if (outputs.empty()) return {};
  const wayland::TOutput& output = *outputs.front();
  return {0, 0, LogicalSize(output.Width, output.Scale), LogicalSize(output.Height, output.Scale)};
}

TRect TWaylandBackend::WorkArea(const TForm&) {
  constexpr TRect Unknown{0, 0, 1 << 20, 1 << 20};
  // The compositor tells no panels and places windows itself: the output.
  const TRect area = OutputArea();
  return area.IsEmpty() ? Unknown : area.Scaled(Scale(), 1);
}

bool TWaylandBackend::Show(TForm& form, const TRect&) {
  TMaskedFaults masked;
  // The compositor places the window; the place the application chose is
  // for systems that let a program say.
  if (!LostDisplay()) {
    FWindow = std::make_unique<wayland::TWindow>(FDisplay, FDecor, *this, form.Caption, rtl::ProgramName(), nullptr,
                                                 Scale());
    if (FWindow->Map(form.ClientWidth, form.ClientHeight, ScaleOf(form.PixelsPerInch))) {
      FForm = &form;
      return true;
    }
  }
  if (LostDisplay()) {
    // Said here: the event loop that would report it never runs.
    FLossReported = true;
    rtl::Complain(FDisplay.Failure());
  } else {
    rtl::Complain("cannot open a window: " +
                  (DecorComplaint.empty() ? std::string("libdecor cannot decorate windows here") : DecorComplaint));
  }
  FWindow.reset();
  return false;
}

void TWaylandBackend::Hide(TForm&) {
  FCloseAsked = true;
  FForm = nullptr;
  if (FLost) return;
  TMaskedFaults masked;
  FWindow.reset();
  FDisplay.Flush();
}

void TWaylandBackend::Present(TForm& form) {
  if (FWindow == nullptr || &form != FForm || LostDisplay()) return;
  TMaskedFaults masked;
  std::vector<wayland::TPart> parts;
  for (const TImage* image : form.Images())
    if (const TRect part = image->VisiblePart(); !part.IsEmpty()) parts.push_back({image->Picture(), part});
  FDrawWaiting =
      !FWindow->Draw(form.Color, parts, form.ClientWidth, form.ClientHeight, ScaleOf(form.PixelsPerInch));
}

void TWaylandBackend::WaitEvent(int timeout) {
  TMaskedFaults masked;
  const TClock::time_point start = TClock::now();
  // Once the queue holds an event only what has arrived already is taken.
  while (!LostDisplay() && !FEvents->Full()) {
    // A held key repeats as fast as the compositor takes the drawings: one
    // that stopped taking them (stopped, or far behind) gets no more.
    const TClock::time_point now = TClock::now();
    FSeat->Repeat(now, !FDrawWaiting);
    const bool waiting = !FEvents->Empty();
    int wait = waiting ? 0 : Remaining(timeout, start);
    if (const int repeat = FSeat->NextRepeatIn(now); !FDrawWaiting && repeat >= 0 && (wait < 0 || repeat < wait))
      wait = repeat;
    const TDisplay::TPump pumped = FDisplay.Pump(wait, true);
    if (pumped == TDisplay::TPump::Woken) return;
    if (pumped == TDisplay::TPump::TimedOut && (!FEvents->Empty() || Remaining(timeout, start) == 0)) return;
  }
}

bool TWaylandBackend::LostDisplay() {
  if (!FLost && !FDisplay.Failure().empty()) FLost = true;
  if (FLost && !FLossReported && !FCloseAsked && FEvents != nullptr) {
    FLossReported = true;
    Report(TEvent::LostFor(FDisplay.Failure()));
  }
  return FLost;
}

void TWaylandBackend::CloseAsked() {
  if (FCloseAsked) return;
  FCloseAsked = true;
  Report(TEvent::Of(TEvent::TKind::Close));
}

bool TWaylandBackend::ShowErrorBox(const std::string& caption, const std::string& text, int pixelsPerInch) {
  TMaskedFaults masked;
  if (FCloseAsked || LostDisplay()) return false;
  // The box follows the form's pixels per inch as far as it fits the screen.
  const TRect area = OutputArea().Scaled(Scale(), 1);
  const int boxPixelsPerInch = area.IsEmpty() ? pixelsPerInch : ErrorBoxPixelsPerInch(text, pixelsPerInch, area);
  TErrorBox picture(text, boxPixelsPerInch);
  wayland::TModalBox box(picture, FDisplay, FDecor, *this, caption, rtl::ProgramName(), FWindow.get(),
                         ScaleOf(boxPixelsPerInch));
  FBox = &box;
  FSeat->StopRepeat();
  const bool shown = box.Show();
  while (shown && !box.Dismissed() && !FCloseAsked && !LostDisplay())
    if (FDisplay.Pump(-1, false) == TDisplay::TPump::Failed) LostDisplay();
  FBox = nullptr;
  FSeat->StopRepeat();
  return shown;
}

int TWaylandBackend::SurfaceScale(wl_surface* surface) {
  if (FWindow != nullptr && surface == FWindow->Surface()) return FWindow->Scale();
  if (FBox != nullptr && surface == FBox->Window().Surface()) return FBox->Window().Scale();
  return 0;
}

void TWaylandBackend::Button(wl_surface* surface, std::int32_t x, std::int32_t y, bool pressed, std::uint32_t time) {
  if (FBox != nullptr) {
    // The box is modal: what the form is given meanwhile goes nowhere.
    if (surface == FBox->Window().Surface()) FBox->Button(x, y, pressed);
    return;
  }
  if (FWindow == nullptr || FForm == nullptr || surface != FWindow->Surface()) return;
  const int scale = ScaleOf(FForm->PixelsPerInch);
  const TEvent::TKind kind = pressed ? TEvent::TKind::Press : TEvent::TKind::Release;
  const int count = pressed ? FPresses.Press(time, wl_fixed_to_int(x), wl_fixed_to_int(y)) : 0;
  Report(TEvent::Of(kind, PixelAtFixed(x, scale), PixelAtFixed(y, scale), count));
}

void TWaylandBackend::KeyDown(wl_surface* focus, std::uint32_t sym, const TKeyStroke& stroke) {
  if (FBox != nullptr) {
    if (focus == FBox->Window().Surface()) FBox->KeyDown(sym);
    return;
  }
  // Whichever of the program's surfaces has the keyboard, the form's or
  // libdecor's title bar (after a click on it), the keys are the form's.
  if (stroke.Key != TKey::Other || !stroke.Text.empty()) Report(TEvent::KeyOf(stroke));
}

void TWaylandBackend::KeyUp(wl_surface* focus, std::uint32_t sym) {
  if (FBox != nullptr && focus == FBox->Window().Surface()) FBox->KeyUp(sym);
}

void TWaylandBackend::CloseAsked(wayland::TWindow& window) {
  if (FBox != nullptr && &window == &FBox->Window())
    FBox->Dismiss();
  else
    CloseAsked();
}

void TWaylandBackend::ScaleChanged(wayland::TWindow& window) {
  // The box keeps the scale it was drawn for; the compositor scales it.
  if (&window != FWindow.get()) return;
  const int scale = window.Scale();
  if (scale == Scale()) return;
  FScale = scale;
  Report(TEvent::RescaleTo(static_cast<double>(DesignPixelsPerInch) * scale));
}

void TWaylandBackend::BufferFree(wayland::TWindow& window) {
  if (FBox != nullptr && &window == &FBox->Window()) {
    FBox->BufferFree();
  } else if (&window == FWindow.get() && FDrawWaiting && FForm != nullptr) {
    Present(*FForm);
  }
}

}  // namespace

std::unique_ptr<TBackend> CreateWaylandBackend(const std::string& name, std::string& failure) {
  auto backend = std::make_unique<TWaylandBackend>();
  if (!backend->Connect(name, failure)) return nullptr;
  return backend;
}

}  // namespace vcl
