// The browser backend, for the web edition (emscripten): the page is the
// form's window.
//
// What it does:
//  - Shows the form's image in the canvas the page hands the program
//    (Module.canvas), one pixel of the picture to a device pixel: the
//    canvas's backing store is the picture's size in the form's pixels and
//    its box on the page that many device pixels, at every devicePixelRatio
//    (a picture drawn at 192 ppi shows sharp at a ratio of 2, one drawn at
//    106 ppi at 1.1). The page's title becomes the form's caption; the page
//    does not scroll to the canvas when it takes the focus. A canvas keeps
//    what it shows, so nothing is repainted.
//  - The screen's pixels per inch are 96 × devicePixelRatio, as a desktop's
//    text size sets them; when the ratio changes (zoom, another screen) it
//    reports the new ones, as WM_DPICHANGED does (web/Page.js).
//  - The work area is the room the canvas has: the width of the box it lies
//    in and the window's height, in device pixels. The application fits the
//    form to it as to a small screen, so a phone or a 400 % zoom shows the
//    whole picture, smaller; a change of it (a resized window, a turned
//    phone) is reported as a rescale, and the form is fitted again.
//  - Reports the left button over the canvas (the press count from the
//    event's detail for a mouse, every tap a single press; the release
//    wherever it comes) and key presses (the key and its modifiers,
//    web/Input.h), positions in the form's pixels; leaving the window
//    during a press cancels it.
//  - Error boxes are a modal <dialog> in the page (web/ErrorBox.js): the
//    caption, a stop sign, the message and OK. The program sleeps until it
//    is dismissed, and so does the event wait (ASYNCIFY), so the program's
//    loop stays as it is on the desktop.
//  - Without a page (under node) it says so and the program ends.
// What it does not do:
//  - Decide anything: what counts as a click or a key, when input is taken
//    and what a close drops are the application's (Forms.h).
//  - Close: a page has no close button; the program ends with its page.
//  - A second form, other controls, drawing text on forms, the form's own
//    background (the page has its own).
#pragma once

#include <memory>

#include "vcl/Backend.h"

namespace vcl {

std::unique_ptr<TBackend> CreateWebBackend();

}  // namespace vcl
