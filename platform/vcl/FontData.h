// The bytes of the TrueType font compiled into the program (DejaVu Sans, from
// Debian's fonts-dejavu-core, read when the program is built).
#pragma once

#include <span>

namespace vcl {

std::span<const unsigned char> FontData();

}  // namespace vcl
