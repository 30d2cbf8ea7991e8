// Console writes and reads on real descriptors: pipes, full and unreadable
// files, a non-blocking input.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/Console.h"
#include "rtl/Errors.h"

namespace {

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

TEST(WriteTest, FailureRaisesTheSystemErrorNumber) {
  rtl::InitWindowedProgram();  // ignores SIGPIPE
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(testsupport::WriteErrorCode(full), ENOSPC);
  close(full);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  EXPECT_EQ(testsupport::WriteErrorCode(fds[1]), EPIPE);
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

TEST(ReadLnTest, FailedReadRaisesTheSystemErrorNumber) {
  int dir = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  rtl::FdStreamBuf buffer(dir);
  std::istream in(&buffer);
  EXPECT_TRUE(testsupport::RaisesRuntimeError([&] { rtl::ReadLn(in); }, EISDIR));
  close(dir);
}

}  // namespace
