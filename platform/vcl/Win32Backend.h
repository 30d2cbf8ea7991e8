// The Win32 backend, for Windows.
//
// What it does:
//  - Shows the main form in one window whose styles come from the form's
//    BorderStyle and BorderIcons, with the form's client size, at the
//    designed position kept inside the work area (the shared rule of
//    Screen.h); the form's colour (the system's button face for clBtnFace)
//    with the visible parts of the image bitmaps over it, in WM_PAINT.
//  - Translates WM_LBUTTON* (the class asks for double clicks) and WM_CHAR
//    into the shared rules of Input.h.
//  - Error boxes are MessageBox with the error icon, modal to the window;
//    input given to the form while a box is up is dropped.
//  - Standard output through the runtime's console queue
//    (rtl/ConsoleQueue.h): what a console with a selection in it or a pipe
//    nobody reads cannot take yet waits in order, written by the queue's own
//    thread, so the window never waits for it; past the queue's bound the
//    form takes no input. The writer wakes the message loop with a posted
//    message when it is done.
//  - Closing the window hides it at once; the program ends once the console
//    has taken every report.
//  - The screen's pixels per inch from the system, through the shared ppi
//    rule. The manifest (dist/windows/lens.manifest) declares the program
//    aware of each monitor's DPI: moved to a monitor of another DPI
//    (WM_DPICHANGED), the window takes the rectangle Windows suggests and the
//    form is scaled again from its design; the drawing stays as it is.
//  - The window class carries the program's icon (resource 1, big and
//    small).
// What it does not do:
//  - Resizing, other controls, a second form, drawing text.
//  - Icons of the size of a monitor of another DPI than the system's.
//  - Unmask floating-point faults: Windows' own code always runs with them
//    masked.
#pragma once

#include <memory>

#include "vcl/Backend.h"

namespace vcl {

std::unique_ptr<TBackend> CreateWin32Backend();

}  // namespace vcl
