// lensfind: asks for the areas of two circles and of their overlap and finds
// the distance between the centres by false position.
#include "Finder.h"
#include "rtl/Console.h"
#include "rtl/Errors.h"

int main() {
  rtl::InitConsoleProgram();
  try {
    RunFinder(rtl::StdIn(), rtl::StdOut());
  } catch (const rtl::ERuntimeError& error) {
    return rtl::Halt(error);
  }
  return 0;
}
