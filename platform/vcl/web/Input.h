// The page's input as the shared rules (Input.h) take it: a browser's key
// names and modifiers as key strokes, and pointer positions in CSS pixels
// as the pixels of the picture under them. Plain C++, so the translation is
// tested without a browser.
#pragma once

#include <cstdint>
#include <string_view>

#include "vcl/Input.h"

namespace vcl::web {

// The modifiers a keyboard event reports, as bits.
enum TModifier : unsigned {
  ModCtrl = 1,
  ModAlt = 2,
  // The system's command key (Cmd, the Windows key).
  ModMeta = 4,
  // AltGr, which browsers on Windows report as Ctrl and Alt held too.
  ModAltGraph = 8,
};

// A keydown event's `key` (a character, or a key's name: "Enter",
// "ArrowLeft", "Shift", "Dead", ...) and its modifiers as one key stroke.
// Characters are their text; Enter, Escape, Backspace and Tab are named, a
// letter is also the key of its lower-case ASCII letter, so Ctrl with it is
// its control character. AltGr is no modifier: the character it makes
// counts. The command key's combinations are the system's shortcuts, as Alt
// combinations are on the desktop.
TKeyStroke KeyStroke(std::string_view key, unsigned modifiers);

// The pixel, counted from the picture's first, under a point `offset` CSS
// pixels into a picture of `pixels` pixels shown `shown` CSS pixels wide (or
// high). Points before the picture give negative pixels, points past it
// pixels from `pixels` on.
int PixelUnder(double offset, double shown, int pixels);

// What pressed on the picture. A browser reports a tap of a finger or a pen
// as a mouse's press and release too, its detail counting quick taps.
enum class TPointer : std::int32_t { Mouse, Touch, Pen };

// The press count of a press from its mouse event's `detail`: 2 for the
// second press of a mouse's double click. A press the browser does not
// count (0) is a single one, and so is every tap: quick taps are taps, each
// meant, as a touch screen has no double click.
int PressCount(int detail, TPointer pointer);

}  // namespace vcl::web
