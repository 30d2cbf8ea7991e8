/*
 * Turns a connection's errno value into the phrase that TDisplay::Failure puts after the display's
 * name.
 */
#include "vcl/wayland/Loss.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <wayland-client-core.h>

namespace vcl::wayland {

std::string LossReason(wl_display* display, int error) {
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    const std::uint32_t code = wl_display_get_protocol_error(display, &interface, nullptr);
    // An error code has meaning only within its interface, so without one the code is left out.
    if (interface == nullptr) return "the compositor ended the connection over a protocol error";
    return "the compositor ended the connection over a protocol error (" + std::string(interface->name) + " error " +
           std::to_string(code) + ")";
  }
  if (error == EPIPE || error == ECONNRESET) return "the compositor closed the connection";
  return "the connection failed: " + std::string(std::strerror(error));
}

}  // namespace vcl::wayland
