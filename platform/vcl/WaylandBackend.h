// The Wayland backend of our own, for Wayland sessions: libwayland-client,
// buffers in shared memory, libdecor's title bars, xkbcommon's keys, on the
// program's one thread. SDL would present through EGL (Mesa's llvmpipe
// without a GPU): several times the start-up time and memory, and threads,
// for a picture the program draws in software anyway.
//
// What it does:
//  - Connects to the display the session names (DriverChoice.h) before the
//    form exists, or says why (SessionBackend.cpp tries X11 instead where
//    the session has it).
//  - Shows the main form in a window of fixed size with libdecor's title
//    bar (wayland/Window.h), at the largest scale of the outputs it shows
//    on: the form's pixels are the buffer's (96 pixels per inch per unit of
//    scale), its window's size and the pointer are in logical pixels
//    (Input.h's PixelAtFixed). A window that lands on, or is moved to,
//    outputs of another scale reports a Rescale and takes the rescaled
//    form's size. The screen's pixels per inch before that are the largest
//    output scale's.
//  - Draws into two buffers in shared memory (wayland/Buffers.h): one is
//    drawn while the compositor shows the other; while it holds both, the
//    drawing waits for one it gives back.
//  - Reports the left button (presses numbered as the desktop's double
//    click, Input.h's TPressCounter), key presses through xkbcommon with
//    AltGr and compose sequences (wayland/Keys.h, KeySyms.h), repeated as
//    the compositor says, and the user's close. Keys that come while
//    libdecor's title bar has the keyboard (after a click on it) are the
//    form's too.
//  - Error boxes: the portable box picture (ErrorBox.h) in a modal child
//    window (wayland/ModalBox.h): the form can be closed meanwhile, its
//    input goes nowhere.
//  - Wakes its wait from another thread through an eventfd, never through
//    the compositor.
//  - Reports a compositor that went away (Lost), in the program's words; it
//    never spins on the dead connection, and no library waits on it but
//    this backend.
// What it does not do:
//  - Decide anything: what counts as a click or a key, when input is taken
//    and what a close drops are the application's (Forms.h).
//  - Place windows: Wayland leaves that to the compositor.
//  - Resizing, other controls, a second form, drawing text on forms.
#pragma once

#include <memory>
#include <string>

#include "vcl/Backend.h"

namespace vcl {

// The backend on the Wayland display `name`, connected; null, with
// `failure` saying why in the program's words, when the display does not
// answer.
std::unique_ptr<TBackend> CreateWaylandBackend(const std::string& name, std::string& failure);

}  // namespace vcl
