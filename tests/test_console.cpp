// Console writes and line reads.
#include <fcntl.h>
#include <unistd.h>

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

// Each write reaches the descriptor at once, without waiting for a line end.
TEST(WriteTest, FlushesEveryWrite) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  rtl::FdStreamBuf buffer(fds[1]);
  std::ostream out(&buffer);
  rtl::Write(out, "A1 := ");
  char got[16] = {};
  ASSERT_EQ(read(fds[0], got, sizeof got), 6);
  EXPECT_STREQ(got, "A1 := ");
  close(fds[0]);
  close(fds[1]);
}

int WriteErrorCode(int fd) {
  rtl::FdStreamBuf buffer(fd);
  std::ostream out(&buffer);
  try {
    rtl::WriteLn(out, "0 < A2 < 125663");
  } catch (const rtl::ERuntimeError& error) {
    return error.Code();
  }
  return 0;
}

TEST(WriteTest, FailureRaisesTheSystemErrorNumber) {
  rtl::InitWindowedProgram();  // ignores SIGPIPE
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(WriteErrorCode(full), ENOSPC);
  close(full);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  EXPECT_EQ(WriteErrorCode(fds[1]), EPIPE);
  close(fds[1]);
}

// A failed write leaves the stream usable, so every later write is tried and
// reported again instead of being silently skipped.
TEST(WriteTest, EveryFailedWriteIsReported) {
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  rtl::FdStreamBuf buffer(full);
  std::ostream out(&buffer);
  for (int i = 0; i < 3; ++i) EXPECT_THROW(rtl::Write(out, "x"), rtl::ERuntimeError) << i;
  close(full);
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

TEST(ReadLnTest, FailedReadRaisesTheSystemErrorNumber) {
  int dir = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  rtl::FdStreamBuf buffer(dir);
  std::istream in(&buffer);
  std::string line;
  try {
    rtl::ReadLn(in, line);
    ADD_FAILURE() << "no error";
  } catch (const rtl::ERuntimeError& error) {
    EXPECT_EQ(error.Code(), EISDIR);
  }
  close(dir);
}

}  // namespace
