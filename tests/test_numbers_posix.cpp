// A floating-point fault ends a console program with the runtime's error
// line (a death test that closes the child's standard output), and the
// messages of POSIX error numbers.
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "FloatFaults.h"
#include "rtl/Errors.h"

namespace {

using testsupport::FaultCase;

class FloatFaultTest : public testing::TestWithParam<FaultCase> {};

// A console program ends with the error line and the error number; with its
// standard output closed the line goes to standard error.
TEST_P(FloatFaultTest, EndsAConsoleProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const FaultCase& c = GetParam();
  EXPECT_EXIT(
      {
        close(STDOUT_FILENO);
        rtl::InitConsoleProgram();
        c.fault();
        rtl::MaskFloatFaults();
      },
      testing::ExitedWithCode(c.code),
      "^Runtime error " + std::to_string(c.code) + " at [0-9A-F]{8}\r\n$");
}

// EACCES is named; other numbers, EIO and EPIPE among them, are shown as
// numbers.
TEST(ErrorTextTest, SystemNumbers) {
  EXPECT_EQ(EACCES, 13);
  EXPECT_EQ(rtl::ErrorMessage(13), "File access denied");
  EXPECT_EQ(rtl::ErrorMessage(5), "I/O error 5");
  EXPECT_EQ(rtl::ErrorMessage(32), "I/O error 32");
}

INSTANTIATE_TEST_SUITE_P(Faults, FloatFaultTest, testing::ValuesIn(testsupport::FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
