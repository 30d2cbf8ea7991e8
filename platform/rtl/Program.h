// What the runtime knows of the running program itself.
#pragma once

#include <string>

namespace rtl {

// The full path of the running executable, or an empty string when the
// system cannot tell.
std::string ExecutablePath();

// Notes the name the program was started by (argv[0], null when it was
// started without one); AnswerCommandLine does so.
void SetInvocationName(const char* name);

// The name messages start with, as GNU programs name themselves: the file
// name the program was started by, without its folder; started without any
// (argc 0), the executable's own. A final ".exe" is left off, so the name is
// the same on Windows.
std::string ProgramName();

}  // namespace rtl
