// lensfind: asks for the areas of two circles and of their overlap and finds
// the distance between the centres by false position.
#include "Finder.h"
#include "rtl/CommandLine.h"
#include "rtl/Console.h"
#include "rtl/Errors.h"
#include "rtl/Program.h"

namespace {

constexpr rtl::ProgramText Program{"lensfind",
                                   "Usage: lensfind [OPTION]\n"
                                   "Find the distance between the centres of two circles at which they overlap\n"
                                   "by a given area. The program asks for the area of the larger circle (A2),\n"
                                   "of the smaller circle (A1) and of their overlap (AO) as whole numbers with\n"
                                   "0 < AO < A1 < A2 < 125663, then shows each step of the search; press Enter\n"
                                   "for the next one.\n"
                                   "\n"
                                   "  --help     display this help and exit\n"
                                   "  --version  output version information and exit\n"
                                   "\n"
                                   "Full documentation: man lensfind"};

}  // namespace

int main(int argc, char** argv) {
  if (const int code = rtl::AnswerCommandLine(argc, argv, Program); code >= 0) return code;
  rtl::InitConsoleProgram();
  int code = 0;
  try {
    RunFinder(rtl::StdIn(), rtl::StdOut());
  } catch (const rtl::ERuntimeError& error) {
    code = rtl::WriteRuntimeError(error);
  }
  // Started from Explorer or the Start menu, the console would close with
  // the result (or the error) still unread.
  rtl::HoldOwnConsole(rtl::StdIn(), rtl::StdOut());
  return code;
}
