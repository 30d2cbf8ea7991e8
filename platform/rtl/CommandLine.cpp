#include "rtl/CommandLine.h"

#include <string>

#include "rtl/Console.h"
#include "rtl/Errors.h"
#include "rtl/Program.h"
#include "rtl/System.h"

#ifndef LENS_VERSION
#error "LENS_VERSION must be defined by the build"
#endif

namespace rtl {

namespace {

// Writes `text` line by line, each with the console's line end.
void WriteLines(std::ostream& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    WriteLn(out, text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::string_view ProjectVersion() { return LENS_VERSION; }

int AnswerCommandLine(int argc, const char* const* argv, const ProgramText& program, std::ostream& out,
                      std::ostream& err) {
  SetInvocationName(argc > 0 ? argv[0] : nullptr);
  if (argc < 2) return -1;
  // The first argument decides, as with GNU programs, which act on --help or
  // --version as soon as they meet it and stop at the first unknown option.
  const std::string_view argument = argv[1];
  try {
    if (argument == "--help") {
      WriteLines(out, program.Usage);
      return 0;
    }
    if (argument == "--version") {
      WriteLn(out, std::string(program.Name) + " " + std::string(ProjectVersion()));
      return 0;
    }
  } catch (const ERuntimeError&) {
    // Said as the system's own tools say it, with their exit code: the
    // answer is not the program's work, whose errors are runtime errors.
    std::string line = std::string(program.Name) + ": write error";
    if (const auto* buffer = dynamic_cast<const ErrorKeepingStreamBuf*>(out.rdbuf());
        buffer != nullptr && buffer->LastError() != 0) {
      if (const std::string text = sys::ErrorText(buffer->LastError()); !text.empty()) line += ": " + text;
    }
    try {
      WriteLn(err, line);
    } catch (const ERuntimeError&) {
    }
    return 1;
  }
  // A usage error stays a usage error, whether or not standard error could
  // take the message: scripts tell the two apart by the exit code.
  try {
    const std::string name(program.Name);
    WriteLn(err, name + ": unrecognized option '" + std::string(argument) + "'");
    WriteLn(err, "Try '" + name + " --help' for more information.");
  } catch (const ERuntimeError&) {
  }
  return 2;
}

int AnswerCommandLine(int argc, const char* const* argv, const ProgramText& program) {
  return AnswerCommandLine(argc, argv, program, StdOut(), StdErr());
}

}  // namespace rtl
