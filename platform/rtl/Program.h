// What the runtime knows of the running program itself.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace rtl {

// The full path of the running executable, or an empty string when the
// system cannot tell.
std::string ExecutablePath();

// The line a console program shows before it holds its own console open.
inline constexpr std::string_view CloseConsolePrompt = "Press Enter to close this window.";

// Keeps a console that would close with the program open until the user
// has read it: when standard input and output are a console of the program's
// own (on Windows, a program started from Explorer or a shortcut), writes
// CloseConsolePrompt and a line end to `out` and reads one line from `in`.
// Anywhere else (a console shared with a shell, a pipe, a file, a terminal)
// it does nothing, so what the program writes stays as it is. Input that has
// already ended ends the wait at once.
void HoldOwnConsole(std::istream& in, std::ostream& out);
// The same, told whether the console is the program's own.
void HoldOwnConsole(bool ownsConsole, std::istream& in, std::ostream& out);

// Notes the name the program was started by (argv[0], null when it was
// started without one); AnswerCommandLine does so.
void SetInvocationName(const char* name);

// Writes `text` and a line end to standard error, at once: the one way
// diagnostics reach it. Lines end as all console text does, with CR LF.
void ErrorLn(std::string_view text);
// Says on standard error why the program cannot do its work, as
// command-line programs do: "lensview: text".
void Complain(std::string_view text);

// The name messages start with, as GNU programs name themselves: the file
// name the program was started by, without its folder; started without any
// (argc 0), the executable's own. A final ".exe" is left off, so the name is
// the same on Windows.
std::string ProgramName();

}  // namespace rtl
