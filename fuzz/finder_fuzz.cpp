// Feeds arbitrary bytes to the finder's dialogue and search. It must end,
// accept only areas with 0 < AO < A1 < A2 < the limit, and never raise a
// floating-point fault (they are unmasked, so one would crash the run).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Wiskunde.h"
#include "rtl/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    rtl::UnmaskFloatFaults();
    return true;
  }();
  (void)ready;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  std::int32_t A1 = 0, A2 = 0, AO = 0;
  try {
    AskAreas(in, out, A1, A2, AO);
  } catch (const rtl::ERuntimeError& error) {
    // Input ended at a prompt: the only way the dialogue may fail.
    if (error.Code() != rtl::reReadPastEnd) std::abort();
    return 0;
  }
  if (!(0 < AO && AO < A1 && A1 < A2 && A2 < 125663)) std::abort();
  const double d = SolveDistance(in, out, A1, A2, AO, 1e-7);
  if (!(d > 0 && d < 400)) std::abort();
  return 0;
}
