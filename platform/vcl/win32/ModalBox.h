// The error box on Windows: the system's MessageBox with the error icon,
// modal to the form's window.
#pragma once

#include <string>

#include "vcl/win32/Api.h"

namespace vcl::win32 {

// Shows the box until it is dismissed; false when it could not be shown.
// The system scales it to the screen's DPI itself.
bool ShowModalBox(HWND owner, const std::string& caption, const std::string& text);

}  // namespace vcl::win32
