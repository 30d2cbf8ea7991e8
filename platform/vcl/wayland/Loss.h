// Why a Wayland connection failed, in the words the viewer reports a lost
// display with. Both the SDL backend's watch on its connection and our own
// backend say it.
#pragma once

#include <string>

struct wl_display;

namespace vcl::wayland {

// The reason for `error`, the connection's error (wl_display_get_error),
// and for a protocol error the interface and code the compositor gave.
std::string LossReason(wl_display* display, int error);

}  // namespace vcl::wayland
