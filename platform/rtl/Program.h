// What the runtime knows of the running program itself.
#pragma once

#include <string>

namespace rtl {

// The full path of the running executable, or an empty string when the
// system cannot tell.
std::string ExecutablePath();

}  // namespace rtl
