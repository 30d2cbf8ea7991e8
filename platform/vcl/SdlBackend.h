// The SDL2 backend, for Linux desktops (X11 and Wayland).
//
// What it does:
//  - Opens the display the session names before the form exists: native
//    Wayland where WAYLAND_DISPLAY is set, else (or where Wayland cannot be
//    reached) X11, or only the driver SDL_VIDEODRIVER names
//    (sdl/Video.h). Without one it says why and nothing else; an X
//    server's refusal is given with its reason (sdl/X11.cpp).
//  - Shows the main form in one window of fixed client size, where the
//    application placed it inside the display's usable area. Bitmaps reach the
//    screen through the window surface where the video driver has one (X11, no
//    GPU) and a renderer's streaming texture where not (Wayland, 30-bit X
//    visuals); where neither works the message names the X visual. It
//    repaints the form on expose by itself.
//  - Reports the left button, key presses and the text they make, and the
//    user's close: SDL's press count marks double clicks, X11's key state
//    tells AltGr from Alt (sdl/Keys.h, sdl/X11.cpp); positions in the form's
//    pixels. Auto-repeat counts, as it does on the desktop. On Wayland keys
//    that come with no window are the form's too (libdecor's title bar has
//    them after a click on it).
//  - Error boxes of its own: the portable box picture (ErrorBox.h) in a
//    second window, centred over the form and kept on the screen, with a
//    modal loop (sdl/ModalBox.h): the form still repaints and can be closed,
//    its input goes nowhere. The system's boxes need core X fonts or zenity,
//    land off screen without a window manager, and block signals while they
//    wait for a child process.
//  - Hides the window at once when the program closes.
//  - The screen's pixels per inch from the X resource Xft.dpi (sdl/X11.cpp),
//    or on Wayland from the output's scale (96 per logical pixel,
//    sdl/OutputScale.h): the form's pixels are then the buffer's, its
//    window's size and the pointer are in logical pixels (Input.h's PixelAt).
//    A window that lands on, or is moved to, an output of another scale
//    reports a Rescale, and takes the rescaled form's size.
//  - The program's icon on its window (sdl/WindowIcon.h).
//  - Wakes its wait from another thread with an event of its own (on
//    Wayland, an eventfd of its own).
//  - Reports a display that went away (Lost). On Wayland it waits on the
//    compositor's connection itself (sdl/Wayland.h): SDL and libdecor would
//    spin on a connection that failed with events queued, and SDL reports
//    the failure as the user's close.
// What it does not do:
//  - Decide anything: what counts as a click or a key, when input is taken
//    and what a close drops are the application's (Forms.h).
//  - Resizing, other controls, a second form, drawing text on forms.
//  - Unmask floating-point faults: SDL and the libraries below it always run
//    with them masked.
#pragma once

#include <memory>

#include "vcl/Backend.h"

namespace vcl {

std::unique_ptr<TBackend> CreateSdlBackend();

}  // namespace vcl
