// The finder's run on string streams, shared by the tests that compare it
// with what the real program writes.
#pragma once

#include <sstream>
#include <string>

#include "Finder.h"
#include "rtl/Errors.h"

// What RunFinder writes for `input`; `code` gets the runtime error it ends
// with, 0 for none.
inline std::string FinderTranscript(const std::string& input, int& code) {
  std::istringstream in(input);
  std::ostringstream out;
  code = 0;
  try {
    RunFinder(in, out);
  } catch (const rtl::ERuntimeError& error) {
    code = error.Code();
  }
  return out.str();
}
