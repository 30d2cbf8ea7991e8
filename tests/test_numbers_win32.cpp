// A floating-point fault ends a Windows console program with the runtime's
// error line, and the messages of Windows error numbers.
#include <windows.h>

#include <io.h>

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "FloatFaults.h"
#include "rtl/Errors.h"

namespace {

using testsupport::FaultCase;

class FloatFaultTest : public testing::TestWithParam<FaultCase> {};

// The whole of standard error is the one error line. A matcher, because the
// death tests' own regular expressions lack brackets and counts on Windows.
// GoogleTest reads the captured stream there in text mode, which drops the
// CR; the end-to-end tests check the line's bytes.
class IsErrorLine : public testing::MatcherInterface<const std::string&> {
 public:
  explicit IsErrorLine(int code) : FPattern("Runtime error " + std::to_string(code) + " at [0-9A-F]{8}\r?\n") {}
  bool MatchAndExplain(const std::string& text, testing::MatchResultListener*) const override {
    return std::regex_match(text, std::regex(FPattern));
  }
  void DescribeTo(std::ostream* os) const override { *os << "is the line " << FPattern; }

 private:
  std::string FPattern;
};

// A console program ends with the error line and the error number; with its
// standard output closed the line goes to standard error.
TEST_P(FloatFaultTest, EndsAConsoleProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const FaultCase& c = GetParam();
  EXPECT_EXIT(
      {
        _close(1);
        rtl::InitConsoleProgram();
        c.fault();
        rtl::MaskFloatFaults();
      },
      testing::ExitedWithCode(c.code), testing::MakeMatcher(new IsErrorLine(c.code)));
}

// ERROR_ACCESS_DENIED is named; other numbers, a closed pipe's among them,
// are shown as numbers. 13 is only EACCES on POSIX.
TEST(ErrorTextTest, SystemNumbers) {
  EXPECT_EQ(ERROR_ACCESS_DENIED, 5);
  EXPECT_EQ(rtl::ErrorMessage(5), "File access denied");
  EXPECT_EQ(rtl::ErrorMessage(13), "I/O error 13");
  EXPECT_EQ(rtl::ErrorMessage(232), "I/O error 232");
  EXPECT_EQ(rtl::ErrorMessage(109), "I/O error 109");
}

INSTANTIATE_TEST_SUITE_P(Faults, FloatFaultTest, testing::ValuesIn(testsupport::FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
