// Ending signals on POSIX: SIGINT and SIGTERM take their default action,
// which ends the process at once by the signal.
#include "rtl/Signals.h"

#include <signal.h>

#include <initializer_list>

namespace rtl {

void InstallEndingSignals() {
  // The windows and every other resource belong to the process, so there is
  // nothing to clean up: the default action ends it as the shell expects,
  // and no handler runs in signal context. A disposition that something set
  // before us is undone, except an ignore inherited from the shell.
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace rtl
