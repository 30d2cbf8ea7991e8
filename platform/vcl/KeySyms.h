// Key presses named by keysyms, the numbers X11 and xkbcommon (Wayland) give
// keys, as the shared key rule (Input.h) takes them. A backend hands over
// what its keyboard library says (the keysym, the text the press makes, the
// modifiers in effect) and the translation is decided here, once, without
// either library.
#pragma once

#include <cstdint>
#include <string_view>

#include "vcl/Input.h"

namespace vcl {

// The keysyms the rules name (X11's keysymdef.h values).
namespace keysym {
inline constexpr std::uint32_t Space = 0x0020, A = 0x0041, Z = 0x005A, LowerA = 0x0061, LowerZ = 0x007A;
inline constexpr std::uint32_t BackSpace = 0xFF08, Tab = 0xFF09, Return = 0xFF0D, Escape = 0xFF1B;
inline constexpr std::uint32_t KeypadEnter = 0xFF8D, LeftTab = 0xFE20;
}  // namespace keysym

// The key stroke of a press of `sym` that made `text` (UTF-8, empty for
// none) with Alt or Ctrl held (AltGr is neither). Enter, Escape, Backspace
// and Tab are their keys whatever text they make; letters are their key
// with their text (Ctrl's control character too); any other key is its text,
// which a control character (Delete's, say) does not make, as no desktop
// types one for it.
TKeyStroke KeyStrokeOf(std::uint32_t sym, std::string_view text, bool alt, bool ctrl);

// Whether a key of `sym` dismisses an error box (on its release): Enter,
// Escape and Space, as on the desktop.
bool DismissesErrorBox(std::uint32_t sym);

}  // namespace vcl
