// The command-line conventions both programs follow: --help and --version
// answer and end the program, anything else is refused. Without arguments
// the program runs as it always does.
#pragma once

#include <ostream>
#include <string_view>

namespace rtl {

// What a program says about itself.
struct ProgramText {
  std::string_view Name;   // the command, e.g. "lensfind"
  std::string_view Usage;  // the --help text, lines separated by '\n'
};

// The project's version, e.g. "1.0.0".
std::string_view ProjectVersion();

// Answers the command line. Returns -1 when there are no arguments and the
// program should run. Otherwise the first argument decides: --help writes
// the usage text and --version the name and version to `out` (exit code 0);
// anything else is named on `err` with a pointer to --help (exit code 2).
// Returns that exit code. An answer that cannot be written is said on `err`
// as the system's tools say it ("lensfind: write error: No space left on
// device"), with exit code 1.
int AnswerCommandLine(int argc, const char* const* argv, const ProgramText& program, std::ostream& out,
                      std::ostream& err);

// The same on the process's standard output and standard error.
int AnswerCommandLine(int argc, const char* const* argv, const ProgramText& program);

}  // namespace rtl
