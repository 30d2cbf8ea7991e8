// What a console program does as it ends, the same on every system.
#include "rtl/Program.h"

#include "rtl/Console.h"
#include "rtl/Errors.h"
#include "rtl/System.h"

namespace rtl {

void HoldOwnConsole(bool ownsConsole, std::istream& in, std::ostream& out) {
  if (!ownsConsole) return;
  try {
    WriteLn(out, CloseConsolePrompt);
    ReadLn(in);
  } catch (const ERuntimeError&) {
    // The program's result stands; a console that cannot hold it any
    // longer closes.
  }
}

void HoldOwnConsole(std::istream& in, std::ostream& out) { HoldOwnConsole(sys::OwnsConsole(), in, out); }

}  // namespace rtl
