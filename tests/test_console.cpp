// Console writes and line reads on string streams; the system side is in
// test_console_posix.cpp and test_console_win32.cpp.
#include <sstream>

#include <gtest/gtest.h>

#include "rtl/Console.h"
#include "rtl/Errors.h"

namespace {

TEST(WriteTest, LinesEndWithCrLf) {
  std::ostringstream out;
  rtl::Write(out, "A2 := ");
  rtl::WriteLn(out, "OK");
  rtl::WriteLn(out);
  EXPECT_EQ(out.str(), "A2 := OK\r\n\r\n");
}

struct ReadCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;  // complete lines, in order
  std::string rest;                 // what the read at end of input returns
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadLnTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadLnTest, SplitsAtLineFeedsAndDropsCarriageReturns) {
  const ReadCase& c = GetParam();
  std::istringstream in(c.input);
  std::string line;
  for (const std::string& expected : c.lines) {
    ASSERT_TRUE(rtl::ReadLn(in, line));
    EXPECT_EQ(line, expected);
  }
  EXPECT_FALSE(rtl::ReadLn(in, line));
  EXPECT_EQ(line, c.rest);
  EXPECT_FALSE(rtl::ReadLn(in, line));
  EXPECT_EQ(line, "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadLnTest,
    testing::Values(ReadCase{"Empty", "", {}, ""}, ReadCase{"Lf", "70686\n31416\n", {"70686", "31416"}, ""},
                    ReadCase{"CrLf", "70686\r\n\r\n", {"70686", ""}, ""},
                    ReadCase{"CrInside", "7\r0\r\r686\n", {"70686"}, ""},
                    ReadCase{"NoFinalLineEnd", "1\n4974", {"1"}, "4974"},
                    ReadCase{"LongLine", std::string(100000, '9') + "\n", {std::string(100000, '9')}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
