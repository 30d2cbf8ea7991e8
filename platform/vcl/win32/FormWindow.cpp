/*
 * Creates and sizes the native window of a form. StylesOf turns the form's border settings into
 * window styles, and FrameOf derives from them how much the frame adds around the client area.
 * Creating, fitting and measuring the work area all use that one frame, so their sizes agree as
 * long as the form's border settings stay the same.
 */
#include "vcl/win32/FormWindow.h"

#include "vcl/Forms.h"
#include "vcl/win32/Unicode.h"

namespace vcl::win32 {

namespace {

constexpr wchar_t ClassName[] = L"LensForm";

// Windows' rectangles as the toolkit's: the one place they meet.
TRect Rect(const RECT& r) {
  return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

// The program's icon (dist/windows/program.rc.in) at the size of the system
// metrics given, or the system's generic one.
HICON ProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  // LR_SHARED leaves the icon to the system, so nobody here destroys it.
  constexpr WORD IconResource = 1;
  auto* icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IconResource), IMAGE_ICON,
                                             GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric),
                                             LR_DEFAULTCOLOR | LR_SHARED));
  return icon != nullptr ? icon : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

bool RegisterFormClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // Without this style the second press of a double click would arrive as an ordinary press.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hIcon = ProgramIcon(instance, SM_CXICON, SM_CYICON);
  windowClass.hIconSm = ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
  windowClass.lpszClassName = ClassName;
  // A class left by an earlier window counts as success, but it keeps the procedure it was
  // registered with, so every call should pass the same one.
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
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
  // Windows shows the caption buttons only along with the system menu, so without it the other
  // icons are not looked at.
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

// The frame around a client area of the form's window: the amounts to add
// to each side.
RECT FrameOf(const TForm& form) {
  DWORD style = 0, exStyle = 0;
  StylesOf(form, style, exStyle);
  RECT frame{0, 0, 0, 0};
  // Adjusting an empty rectangle leaves just the frame, with left and top negative. For example,
  // {-8, -31, 8, 8} adds 16 to the width and 39 to the height.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  return frame;
}

}  // namespace

// Gives the work area less the frame: its width and height are the largest client size that fits,
// while its left and top remain the monitor's. A work area of 1920 by 1040 with a frame of 16 by
// 39 gives 1904 by 1001. Without a window the primary monitor counts, and if its data cannot be
// read the huge default stands in.
TRect ClientWorkArea(const TForm& form, HWND window) {
  TRect work{0, 0, 1 << 20, 1 << 20};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  const HMONITOR where = window != nullptr ? MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)
                                           : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (GetMonitorInfoW(where, &monitor)) work = Rect(monitor.rcWork);
  const RECT frame = FrameOf(form);
  work.Right -= frame.right - frame.left;
  work.Bottom -= frame.bottom - frame.top;
  return work;
}

void FitToForm(HWND window, const TForm& form) {
  RECT client;
  // A client rectangle starts at 0, 0, so its right and bottom are its size. A window that already
  // fits is left alone.
  if (!GetClientRect(window, &client) || (client.right == form.ClientWidth && client.bottom == form.ClientHeight))
    return;
  const RECT frame = FrameOf(form);
  SetWindowPos(window, nullptr, 0, 0, form.ClientWidth + frame.right - frame.left,
               form.ClientHeight + frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The place gives the outer window's top left corner but the client area's size, to which the
// frame is added. The styles lack WS_VISIBLE, so the window stays hidden until it is shown. The
// procedure finds self in the creation message's CREATESTRUCT. Null means that registering or
// creating failed.
HWND CreateFormWindow(const TForm& form, const TRect& place, WNDPROC procedure, void* self) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterFormClass(instance, procedure)) return nullptr;
  DWORD style = 0, exStyle = 0;
  StylesOf(form, style, exStyle);
  const RECT frame = FrameOf(form);
  return CreateWindowExW(exStyle, ClassName, Wide(form.Caption).c_str(), style, place.Left, place.Top,
                         place.Width() + frame.right - frame.left, place.Height() + frame.bottom - frame.top, nullptr,
                         nullptr, instance, self);
}

}  // namespace vcl::win32
