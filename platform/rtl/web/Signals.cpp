// Ending signals in WebAssembly: a page has none, and node ends the program
// on SIGINT and SIGTERM by itself, as a shell reports them.
#include "rtl/Signals.h"

namespace rtl {

void InstallEndingSignals() {}

}  // namespace rtl
