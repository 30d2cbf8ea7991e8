// The window that shows a form: its class, which carries the program's icon
// (resource 1, big and small) and asks for double clicks, and the styles the
// form's border style and border icons stand for.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vcl {
class TForm;
}

namespace vcl::win32 {

// Creates the form's window, hidden, with the form's caption and client
// size, at its position moved just enough to lie wholly in the work area.
// `self` reaches `procedure` as the lpCreateParams of WM_NCCREATE. Null when
// it fails; GetLastError says why.
HWND CreateFormWindow(const TForm& form, WNDPROC procedure, void* self);

}  // namespace vcl::win32
