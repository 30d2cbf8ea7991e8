// expected_report D...: writes the viewer's report of a drawing at each
// distance D, byte for byte, as tests/ExpectedReport.h works it out. The
// end-to-end scripts compare the program's console with it, so that the
// expected reports have one source for the unit and end-to-end tests.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ExpectedReport.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: expected_report DISTANCE...\n", stderr);
    return 2;
  }
  std::string reports;
  for (int k = 1; k < argc; ++k) {
    char* end = nullptr;
    const long d = std::strtol(argv[k], &end, 10);
    // The viewer draws distances from 0 to 300.
    if (end == argv[k] || *end != '\0' || d < 0 || d > 300) {
      std::fprintf(stderr, "expected_report: %s is not a distance from 0 to 300\n", argv[k]);
      return 2;
    }
    reports += testsupport::Expected(static_cast<int>(d)).Report();
  }
  // Binary output: the reports' CR LF line ends pass unchanged.
  return std::fwrite(reports.data(), 1, reports.size(), stdout) == reports.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
