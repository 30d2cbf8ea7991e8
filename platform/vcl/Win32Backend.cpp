// Win32 backend of the component-library stand-in; with the files in win32/,
// the only code that knows the Windows user interface. What it does and does
// not do: Win32Backend.h.
#include <atomic>
#include <string>

#include "rtl/Errors.h"
#include "rtl/Program.h"
#include "vcl/Forms.h"
#include "vcl/Win32Backend.h"
#include "vcl/win32/BitmapWindow.h"
#include "vcl/win32/FormWindow.h"
#include "vcl/win32/Keys.h"
#include "vcl/win32/ModalBox.h"

// After our headers: windows.h defines many short macros.
#include "vcl/win32/Api.h"
#include <windowsx.h>

namespace vcl {

namespace {

using rtl::TMaskedFaults;

// Posted by Wake, from any thread.
constexpr UINT WM_WAKE = WM_APP + 1;

class TWin32Backend final : public TBackend {
 public:
  TWin32Backend() : FThread(GetCurrentThreadId()) {}
  TWin32Backend(const TWin32Backend&) = delete;
  TWin32Backend& operator=(const TWin32Backend&) = delete;

  bool Open(TEventQueue& events) override {
    FEvents = &events;
    return true;
  }
  double ScreenPixelsPerInch() override;
  TRect WorkArea(const TForm& form) override;
  bool Show(TForm& form, const TRect& place) override;
  void Hide(TForm& form) override;
  void Present(TForm& form) override;
  bool ShowErrorBox(const std::string& caption, const std::string& text, int pixelsPerInch) override;
  void WaitEvent(int timeout) override;
  void Wake() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Report(TEvent event) { FEvents->Push(std::move(event)); }
  void Fail(const char* what);

  const DWORD FThread;
  // Where Wake posts; read on other threads.
  std::atomic<HWND> FWindow{nullptr};
  TForm* FForm = nullptr;
  win32::TBitmapWindow FPainter;
  win32::TKeyTranslator FKeys;
  // The application's queue, which takes what the window procedure makes.
  TEventQueue* FEvents = nullptr;
  bool FWoken = false;
};

void TWin32Backend::Fail(const char* what) {
  const DWORD error = GetLastError();
  // wine without an X display fails without saying why.
  rtl::Complain(error != 0 ? std::string(what) + ": Windows error " + std::to_string(error) : std::string(what));
}

bool TWin32Backend::Show(TForm& form, const TRect& place) {
  TMaskedFaults masked;
  FForm = &form;
  if (win32::CreateFormWindow(form, place, WindowProc, this) == nullptr) {
    Fail("cannot open a window");
    FForm = nullptr;
    return false;
  }
  ShowWindow(FWindow, SW_SHOWNORMAL);
  UpdateWindow(FWindow);
  return true;
}

void TWin32Backend::Hide(TForm&) {
  TMaskedFaults masked;
  const HWND window = FWindow.exchange(nullptr);
  FForm = nullptr;
  if (window != nullptr) DestroyWindow(window);
}

void TWin32Backend::WaitEvent(int timeout) {
  TMaskedFaults masked;
  const ULONGLONG start = GetTickCount64();
  // Once the queue holds an event only the messages already there are taken.
  while (!FEvents->Full()) {
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // A wake before there was a window comes to the thread.
      if (message.message == WM_WAKE && message.hwnd == nullptr) FWoken = true;
      // Nothing here asks the loop to quit; whatever did meant the program.
      if (message.message == WM_QUIT) Report(TEvent::Of(TEvent::TKind::Close));
      TranslateMessage(&message);
      DispatchMessageW(&message);
      continue;
    }
    if (!FEvents->Empty() || FWoken) break;
    DWORD left = INFINITE;
    if (timeout >= 0) {
      const ULONGLONG spent = GetTickCount64() - start;
      if (spent >= static_cast<ULONGLONG>(timeout)) break;
      left = static_cast<DWORD>(static_cast<ULONGLONG>(timeout) - spent);
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  FWoken = false;
}

void TWin32Backend::Wake() {
  if (const HWND window = FWindow.load(); window != nullptr && PostMessageW(window, WM_WAKE, 0, 0)) return;
  PostThreadMessageW(FThread, WM_WAKE, 0, 0);
}

LRESULT CALLBACK TWin32Backend::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<TWin32Backend*>(create->lpCreateParams)->FWindow = window;
  }
  auto* self = reinterpret_cast<TWin32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->FWindow != window) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT TWin32Backend::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = FWindow;
  switch (message) {
    case WM_ERASEBKGND:
      // WM_PAINT covers every pixel.
      return 1;
    case WM_PAINT:
      if (FForm != nullptr) {
        TMaskedFaults masked;
        FPainter.Paint(window, *FForm);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The class asks for double clicks: their second press comes as WM_LBUTTONDBLCLK.
      Report(TEvent::Of(TEvent::TKind::Press, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                        message == WM_LBUTTONDBLCLK ? 2 : 1));
      // The release arrives here even when the pointer has left the window.
      SetCapture(window);
      return 0;
    case WM_LBUTTONUP:
      Report(TEvent::Of(TEvent::TKind::Release, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      Report(TEvent::Of(TEvent::TKind::CancelPress));
      return 0;
    case WM_CHAR:
      if (TKeyStroke stroke; FKeys.Character(wParam, lParam, stroke)) Report(TEvent::KeyOf(std::move(stroke)));
      return 0;
    case WM_CLOSE:
      // The application takes the window away when it handles this.
      Report(TEvent::Of(TEvent::TKind::Close));
      return 0;
    case WM_WAKE:
      FWoken = true;
      return 0;
    case WM_DPICHANGED: {
      // Windows' rectangle keeps the window where the user dragged it, at the
      // size its frame has at the new DPI; the form follows from its design.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      Report(TEvent::RescaleTo(LOWORD(wParam)));
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TRect TWin32Backend::WorkArea(const TForm& form) {
  TMaskedFaults masked;
  return win32::ClientWorkArea(form, FWindow);
}

void TWin32Backend::Present(TForm& form) {
  const HWND window = FWindow;
  if (window == nullptr || &form != FForm) return;
  TMaskedFaults masked;
  // The form was scaled again: the window takes its new size first.
  win32::FitToForm(window, form);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

bool TWin32Backend::ShowErrorBox(const std::string& caption, const std::string& text, int) {
  TMaskedFaults masked;
  return win32::ShowModalBox(FWindow, caption, text);
}

double TWin32Backend::ScreenPixelsPerInch() {
  TMaskedFaults masked;
  // The manifest declares the program DPI aware, so this is the system's
  // own value and Windows does not stretch the window.
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 0;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

std::unique_ptr<TBackend> CreateWin32Backend() { return std::make_unique<TWin32Backend>(); }

std::unique_ptr<TBackend> CreateWindowBackend() { return CreateWin32Backend(); }

}  // namespace vcl
