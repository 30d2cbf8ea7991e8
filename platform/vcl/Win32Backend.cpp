// Win32 backend of the component-library stand-in; the only file that knows
// the Windows user interface. What it does and does not do: Win32Backend.h.
#include <algorithm>
#include <atomic>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "rtl/ConsoleQueue.h"
#include "rtl/Errors.h"
#include "rtl/Program.h"
#include "vcl/Forms.h"
#include "vcl/Input.h"
#include "vcl/Screen.h"
#include "vcl/Win32Backend.h"

// After our headers: windows.h defines many short macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <windowsx.h>

namespace vcl {

namespace {

using rtl::TMaskedFaults;

std::wstring Wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// The program's icon (dist/windows/program.rc.in) at the size of the system
// metrics given, or the system's generic one.
HICON ProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  constexpr WORD IconResource = 1;
  auto* icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IconResource), IMAGE_ICON,
                                             GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric),
                                             LR_DEFAULTCOLOR | LR_SHARED));
  return icon != nullptr ? icon : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

// The window styles a form's border style and border icons stand for.
void StylesOf(const TForm& form, DWORD& style, DWORD& exStyle) {
  exStyle = 0;
  switch (form.BorderStyle) {
    case bsNone:
      style = WS_POPUP;
      break;
    case bsSingle:
      style = WS_OVERLAPPED | WS_CAPTION | WS_BORDER;
      break;
    case bsDialog:
      style = WS_OVERLAPPED | WS_CAPTION | WS_DLGFRAME;
      exStyle = WS_EX_DLGMODALFRAME;
      break;
    case bsSizeable:
    default:
      style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
      break;
  }
  if (form.BorderStyle == bsNone) return;
  const auto has = [&form](TBorderIcon icon) { return form.BorderIcons.count(icon) != 0; };
  if (!has(biSystemMenu)) return;
  style |= WS_SYSMENU;
  // A dialog frame has no minimise or maximise button.
  if (form.BorderStyle != bsDialog) {
    if (has(biMinimize)) style |= WS_MINIMIZEBOX;
    if (has(biMaximize)) style |= WS_MAXIMIZEBOX;
  }
  // The help button shows only where neither of them does.
  if (has(biHelp) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0) exStyle |= WS_EX_CONTEXTHELP;
}

// Posted by the console queue's writer when it has written or failed.
constexpr UINT WM_CONSOLEWRITTEN = WM_APP + 1;

class TWin32Backend final : public TBackend {
 public:
  bool Open() override { return true; }

  TWin32Backend();
  ~TWin32Backend() override;
  TWin32Backend(const TWin32Backend&) = delete;
  TWin32Backend& operator=(const TWin32Backend&) = delete;

  bool Run(TForm& form) override;
  void Present(TForm& form) override;
  bool ShowErrorBox(const std::string& caption, const std::string& text) override;
  int ScreenPixelsPerInch() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Character(WPARAM code, LPARAM flags);
  void DpiChanged(int dpi, const RECT& suggested);
  bool Fail(const char* what);

  rtl::TConsoleQueue FConsole;
  std::ostream FOutput{&FConsole};
  // The error number of a queued write that failed outside any event handler.
  int FConsoleError = 0;
  // Where the writer's message goes; read on the writer's thread.
  std::atomic<HWND> FConsoleWindow{nullptr};

  HWND FWindow = nullptr;
  TForm* FForm = nullptr;
  TClickTracker FClicks;
  // The first half of a character beyond the basic plane.
  wchar_t FHighSurrogate = 0;
  // The pixels of one image in a DIB's order, red and blue swapped.
  std::vector<DWORD> FDib;
};

TWin32Backend::TWin32Backend() {
  rtl::SetOutput(&FOutput);
  FConsole.OnWritable([this] {
    if (const HWND window = FConsoleWindow.load(); window != nullptr)
      PostMessageW(window, WM_CONSOLEWRITTEN, 0, 0);
  });
}

TWin32Backend::~TWin32Backend() {
  FConsole.OnWritable(nullptr);
  rtl::SetOutput(nullptr);
}

bool TWin32Backend::Fail(const char* what) {
  const DWORD error = GetLastError();
  std::cerr << rtl::ProgramName() << ": " << what;
  // wine without an X display fails without saying why.
  if (error != 0) std::cerr << ": Windows error " << error;
  std::cerr << std::endl;
  return false;
}

bool TWin32Backend::Run(TForm& form) {
  TMaskedFaults masked;
  FForm = &form;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hIcon = ProgramIcon(instance, SM_CXICON, SM_CYICON);
  windowClass.hIconSm = ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
  windowClass.lpszClassName = L"LensForm";
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return Fail("cannot register the window class");

  DWORD style = 0, exStyle = 0;
  StylesOf(form, style, exStyle);
  RECT frame{0, 0, form.ClientWidth, form.ClientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int x = form.Left, y = form.Top;
  RECT work;
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
    KeepInside(x, y, width, height,
               {static_cast<int>(work.left), static_cast<int>(work.top), static_cast<int>(work.right),
                static_cast<int>(work.bottom)});
  FWindow = CreateWindowExW(exStyle, windowClass.lpszClassName, Wide(form.Caption).c_str(), style, x, y, width,
                            height, nullptr, nullptr, instance, this);
  if (FWindow == nullptr) return Fail("cannot open a window");
  // What the writer finished before the window was there is taken up at once.
  FConsoleWindow = FWindow;
  PostMessageW(FWindow, WM_CONSOLEWRITTEN, 0, 0);
  ShowWindow(FWindow, SW_SHOWNORMAL);
  UpdateWindow(FWindow);

  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (FConsoleError != 0 && IsWindow(FWindow)) {
      const int error = FConsoleError;
      FConsoleError = 0;
      Application->ShowException(rtl::ErrorMessage(error));
    }
  }
  FConsoleWindow = nullptr;
  FWindow = nullptr;
  FClicks.Cancel();
  if (got != 0) return Fail("lost the window's messages");
  // The program ends once the console has taken what waits for it; Ctrl+C
  // still ends it at once.
  if (const int error = FConsole.Finish(); error != 0) rtl::EndOnLostOutput(error);
  return true;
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
  switch (message) {
    case WM_ERASEBKGND:
      // WM_PAINT covers every pixel.
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // No input is taken while the console is too far behind.
      if (FConsole.Full()) {
        FClicks.Cancel();
        return 0;
      }
      // The class asks for double clicks: their second press comes as WM_LBUTTONDBLCLK.
      FClicks.Press(*FForm, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), message == WM_LBUTTONDBLCLK ? 2 : 1);
      // The release arrives here even when the pointer has left the window.
      if (FClicks.Pressed()) SetCapture(FWindow);
      return 0;
    case WM_LBUTTONUP: {
      TImage* clicked = FClicks.Release(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (GetCapture() == FWindow) ReleaseCapture();
      if (clicked != nullptr) clicked->Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      FClicks.Cancel();
      return 0;
    case WM_CHAR:
      if (!FConsole.Full()) Character(wParam, lParam);
      return 0;
    case WM_CONSOLEWRITTEN:
      // The error box waits for the handler that runs now, if any, to end.
      if (const int error = FConsole.Drain(); error != 0) FConsoleError = error;
      return 0;
    case WM_DPICHANGED:
      DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(FWindow, message, wParam, lParam);
  }
}

void TWin32Backend::Character(WPARAM code, LPARAM flags) {
  const auto unit = static_cast<wchar_t>(code);
  // Tab and Ctrl+I make the same character; only the key tells them apart.
  const UINT scanCode = (static_cast<UINT>(flags) >> 16) & 0xFF;
  const bool tabKey = unit == L'\t' && MapVirtualKeyW(scanCode, MAPVK_VSC_TO_VK) == VK_TAB;
  if (unit >= 0xD800 && unit < 0xDC00) {
    FHighSurrogate = unit;
    return;
  }
  wchar_t text[2] = {unit, 0};
  int length = 1;
  if (unit >= 0xDC00 && unit < 0xE000) {
    if (FHighSurrogate == 0) return;
    text[0] = FHighSurrogate;
    text[1] = unit;
    length = 2;
  }
  FHighSurrogate = 0;
  // WM_SYSCHAR carries Alt combinations, so no Alt here; Ctrl with a letter
  // arrives as its control character.
  char bytes[8];
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, bytes, sizeof bytes, nullptr, nullptr);
  if (size <= 0) return;
  TKeyStroke stroke;
  stroke.Key = tabKey ? TKey::Tab : TKey::Other;
  stroke.Text = std::string_view(bytes, static_cast<std::size_t>(size));
  if (const char key = KeyCharacter(stroke); key != 0) FForm->KeyPress(key);
}

void TWin32Backend::Paint() {
  TMaskedFaults masked;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(FWindow, &paint);
  // The form's colour around the images; clBtnFace is the system's own.
  HBRUSH brush = FForm->Color == clBtnFace
                     ? GetSysColorBrush(COLOR_BTNFACE)
                     : CreateSolidBrush(static_cast<COLORREF>(FForm->Color & 0xFFFFFF));
  const int saved = SaveDC(dc);
  for (const TImage* image : FForm->Images()) {
    const TRect part = image->VisiblePart();
    if (part.Left < part.Right) ExcludeClipRect(dc, part.Left, part.Top, part.Right, part.Bottom);
  }
  RECT client;
  GetClientRect(FWindow, &client);
  FillRect(dc, &client, brush);
  RestoreDC(dc, saved);
  if (FForm->Color != clBtnFace) DeleteObject(brush);

  for (const TImage* image : FForm->Images()) {
    const TRect part = image->VisiblePart();
    if (part.Left == part.Right) continue;
    const TBitmap* bitmap = image->Picture();
    // TColor is 0x00BBGGRR, a DIB pixel 0x00RRGGBB.
    const TColor* pixels = bitmap->Data();
    const std::size_t count = static_cast<std::size_t>(bitmap->Width()) * static_cast<std::size_t>(bitmap->Height());
    FDib.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
      const TColor c = pixels[k];
      FDib[k] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bitmap->Width();
    info.bmiHeader.biHeight = -bitmap->Height();  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int w = part.Right - part.Left, h = part.Bottom - part.Top;
    StretchDIBits(dc, part.Left, part.Top, w, h, 0, 0, w, h, FDib.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }
  EndPaint(FWindow, &paint);
}

void TWin32Backend::Present(TForm& form) {
  if (FWindow == nullptr || &form != FForm) return;
  TMaskedFaults masked;
  InvalidateRect(FWindow, nullptr, FALSE);
  UpdateWindow(FWindow);
}

bool TWin32Backend::ShowErrorBox(const std::string& caption, const std::string& text) {
  TMaskedFaults masked;
  const bool shown =
      MessageBoxW(FWindow, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL) != 0;
  if (FWindow != nullptr) {
    // The box is modal: what the user did to the form meanwhile does not count.
    MSG message;
    while (PeekMessageW(&message, FWindow, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&message, FWindow, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    FClicks.Cancel();
  }
  return shown;
}

int TWin32Backend::ScreenPixelsPerInch() {
  TMaskedFaults masked;
  // The manifest declares the program DPI aware, so this is the system's
  // own value and Windows does not stretch the window.
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return ScreenPixelsPerInchFrom(0);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return ScreenPixelsPerInchFrom(dpi);
}

void TWin32Backend::DpiChanged(int dpi, const RECT& suggested) {
  TMaskedFaults masked;
  FForm->ScaleToScreen(ScreenPixelsPerInchFrom(dpi));
  // Windows' rectangle keeps the window where the user dragged it, at the
  // size its frame has at the new DPI.
  SetWindowPos(FWindow, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(FWindow, nullptr, FALSE);
}

}  // namespace

std::unique_ptr<TBackend> CreateWin32Backend() { return std::make_unique<TWin32Backend>(); }

std::unique_ptr<TBackend> CreateWindowBackend() { return CreateWin32Backend(); }

}  // namespace vcl
