// The bytes of the TrueType font compiled into the program (DejaVu Sans, from
// Debian's fonts-dejavu-core, read when the program is built). Its licence is
// the Bitstream Vera Fonts licence (DejaVu's changes are in the public
// domain): permissive, but the package's copyright file must carry it, as
// /usr/share/doc/fonts-dejavu-core/copyright does.
#pragma once

#include <span>

namespace vcl {

std::span<const unsigned char> FontData();

}  // namespace vcl
