// The Win32 backend, for Windows.
//
// What it does:
//  - Shows the main form in one window whose styles come from the form's
//    BorderStyle and BorderIcons, where the application placed it inside
//    the monitor's work area less the frame (win32/FormWindow.h); the window
//    class carries the program's icon (resource 1, big and small).
//  - Paints the form's colour (the system's button face for clBtnFace) with
//    the visible parts of the image bitmaps over it, in WM_PAINT
//    (win32/BitmapWindow.h).
//  - Reports WM_LBUTTON* (the class asks for double clicks), WM_CHAR
//    (win32/Keys.h) and the user's close; takes the window away when the
//    program closes.
//  - Error boxes are MessageBox with the error icon, modal to the window
//    (win32/ModalBox.h).
//  - The screen's pixels per inch from the system. The manifest
//    (dist/windows/lens.manifest) declares the program aware of each
//    monitor's DPI: moved to a monitor of another DPI (WM_DPICHANGED), the
//    window takes the rectangle Windows suggests and reports the new DPI.
//  - Wakes its wait from another thread (the console queue's writer) with a
//    posted message.
// What it does not do:
//  - Decide anything: what counts as a click or a key, when input is taken
//    and what a close drops are the application's (Forms.h).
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
