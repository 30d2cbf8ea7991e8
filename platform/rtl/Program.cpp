// What the runtime knows of the running program, and what a console program
// does as it ends; the same on every system.
#include "rtl/Program.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "rtl/Console.h"
#include "rtl/Errors.h"
#include "rtl/System.h"

namespace rtl {

namespace {

std::string InvocationName;

}  // namespace

void SetInvocationName(const char* name) { InvocationName = name != nullptr ? name : ""; }

std::string ProgramName() {
  const std::string path = InvocationName.empty() ? ExecutablePath() : InvocationName;
  // Both separators, so a Windows path gives its file name on any system.
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  constexpr std::string_view Exe = ".exe";
  if (name.size() > Exe.size() &&
      std::equal(Exe.begin(), Exe.end(), name.end() - static_cast<std::ptrdiff_t>(Exe.size()),
                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
    name.resize(name.size() - Exe.size());
  return name;
}

void ErrorLn(std::string_view text) { std::cerr << text << LineEnd << std::flush; }

void Complain(std::string_view text) { ErrorLn(ProgramName() + ": " + std::string(text)); }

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
