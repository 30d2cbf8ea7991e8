// Ending signals on Windows: the console's control events end the process
// at once. Windows has no ending by a signal, so the exit code says which
// one it was.
#include "rtl/Signals.h"

#include <windows.h>

namespace rtl {

namespace {

// Ctrl+C and Ctrl+Break end the program with the exit code a POSIX shell
// gives a program ended by SIGINT; closing its console, logging off and
// shutting down with that of SIGTERM.
BOOL WINAPI ConsoleControlHandler(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      ExitProcess(130);
    default:
      ExitProcess(143);
  }
}

}  // namespace

void InstallEndingSignals() {
  // A process started with Ctrl+C ignored (its parent called
  // SetConsoleCtrlHandler(NULL, TRUE), which children inherit) gets no
  // CTRL_C_EVENT in any handler: the ignore stays, as it does on POSIX.
  // Console and windowed start-ups both ask for it; one handler is enough.
  static const bool installed = SetConsoleCtrlHandler(ConsoleControlHandler, TRUE) != FALSE;
  (void)installed;
}

}  // namespace rtl
