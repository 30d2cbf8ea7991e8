// The SDL2 backend, for Linux desktops (X11 and Wayland).
//
// What it does:
//  - Opens the display the session names before the form exists: native
//    Wayland where WAYLAND_DISPLAY is set, else (or where Wayland cannot be
//    reached) X11, or only the driver SDL_VIDEODRIVER names
//    (sdl/DriverChoice.h). Without one it says why and nothing else; an X
//    server's refusal is given with its reason (sdl/X11.cpp).
//  - Shows the main form in one window of fixed client size, kept inside the
//    screen's usable area (the shared rule of Screen.h). Bitmaps reach the
//    screen through the window surface where the video driver has one (X11, no
//    GPU) and a renderer's streaming texture where not (Wayland, 30-bit X
//    visuals); where neither works the message names the X visual.
//    The form is presented on expose and after every event handler.
//  - Translates the left button and keys into the shared rules of Input.h:
//    SDL's press count marks double clicks, X11's key state tells AltGr
//    from Alt (sdl/X11.cpp). Auto-repeat counts, as it does on the desktop.
//  - Error boxes of its own: the portable box picture (ErrorBox.h) in a
//    second window, centred over the form and kept on the screen, with a
//    modal loop: input to the form is dropped while it is up, though the
//    form still repaints and can be closed. The system's boxes need core X
//    fonts or zenity, land off screen without a window manager, and block
//    signals while they wait for a child process.
//  - Standard output through the runtime's console queue
//    (rtl/ConsoleQueue.h): what a stalled console (a stopped terminal, a pipe
//    nobody reads) cannot take yet waits in order, so the window never waits
//    for it; past the queue's bound the form takes no input. Closing the
//    window hides it at once; the program ends once the console has taken
//    every report.
//  - The screen's pixels per inch from the X resource Xft.dpi (sdl/X11.cpp),
//    or on Wayland from the output's scale (96 per logical pixel,
//    sdl/OutputScale.h): the form's pixels are then the buffer's, its
//    window's size and the pointer are in logical pixels (Input.h's PixelAt).
//  - The program's icon on its window (sdl/WindowIcon.h).
// What it does not do:
//  - Resizing, other controls, a second form, drawing text on forms.
//  - Unmask floating-point faults: SDL and the libraries below it always run
//    with them masked.
#pragma once

#include <memory>

#include "vcl/Backend.h"

namespace vcl {

std::unique_ptr<TBackend> CreateSdlBackend();

}  // namespace vcl
