// The window that shows a form: its class, which carries the program's icon
// (resource 1, big and small) and asks for double clicks, and the styles the
// form's border style and border icons stand for.
#pragma once

#include "vcl/Graphics.h"
#include "vcl/win32/Api.h"

namespace vcl {
class TForm;
}

namespace vcl::win32 {

// Creates the form's window, hidden, with the form's caption, at `place`
// (its frame's top left and its client size, Backend.h). `self` reaches
// `procedure` as the lpCreateParams of WM_NCCREATE. Null when it fails;
// GetLastError says why.
HWND CreateFormWindow(const TForm& form, const TRect& place, WNDPROC procedure, void* self);

// The work area of the monitor `window` is on (the primary one before there
// is a window), less the size of the frame the form's window has around its
// client area.
TRect ClientWorkArea(const TForm& form, HWND window);

// Gives `window` the form's client size, where it has another.
void FitToForm(HWND window, const TForm& form);

}  // namespace vcl::win32
