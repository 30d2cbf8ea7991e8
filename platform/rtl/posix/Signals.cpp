// Ending signals on POSIX: SIGINT and SIGTERM end the process at once.
#include "rtl/Signals.h"

#include <signal.h>
#include <unistd.h>

namespace rtl {

namespace {

// The windows and every other resource belong to the process, so ending it is
// all there is to do; the exit code follows the shell's convention.
void EndOnSignal(int signal) { _exit(128 + signal); }

}  // namespace

void InstallEndingSignals() {
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace rtl
