// The console queue's writer thread on real Windows pipes: a pipe nobody
// reads takes the reports without holding the writer, the reader then gets
// them all in order, and a pipe nobody reads any more fails the write that
// meets it with Windows' number.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Win32Pipe.h"
#include "rtl/ConsoleQueue.h"

namespace {

using testsupport::Pipe;

TEST(ConsoleQueueWin32Test, AReaderThatReadsNothingThenEverythingGetsItAllInOrder) {
  Pipe pipe;
  ASSERT_GE(pipe.write, 0);
  std::string want, got;
  {
    rtl::TConsoleQueue queue(rtl::CreateConsoleSink(pipe.write));
    std::ostream out(&queue);
    // Many times what the pipe holds: a blocking write would never return.
    for (int k = 0; k < 5000; ++k) {
      const std::string line = "report " + std::to_string(k);
      rtl::WriteLn(out, line);
      want += line + "\r\n";
    }
    EXPECT_TRUE(queue.Pending());
    // The event loop's wake-up comes from the writer's thread.
    HANDLE woken = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    queue.OnWritable([woken] { SetEvent(woken); });
    while (queue.Pending()) {
      pipe.ReadAvailable(got);
      ASSERT_EQ(queue.Drain(), 0);
      queue.WaitWritable(10);
    }
    EXPECT_EQ(WaitForSingleObject(woken, 0), WAIT_OBJECT_0);
    queue.OnWritable(nullptr);
    CloseHandle(woken);
  }
  pipe.ReadAvailable(got);
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "the text differs from what was written";
}

// 232 (the pipe is being closed) on Windows, 233 (no process on the other
// end) under wine.
bool ClosedPipeError(int code) { return code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED; }

// The pipe answers at once, so the write that hands the report over learns
// of the failure and raises it, as a write without a queue does.
TEST(ConsoleQueueWin32Test, APipeNobodyReadsAnyMoreFailsTheWriteThatMeetsIt) {
  Pipe pipe;
  ASSERT_GE(pipe.write, 0);
  _close(pipe.read);
  pipe.read = -1;
  rtl::TConsoleQueue queue(rtl::CreateConsoleSink(pipe.write));
  std::ostream out(&queue);
  int code = 0;
  try {
    rtl::WriteLn(out, "report");
  } catch (const rtl::ERuntimeError& error) {
    code = error.Code();
  }
  EXPECT_TRUE(ClosedPipeError(code)) << code;
  EXPECT_FALSE(queue.Pending());
}

// Reports that wait when the reader goes away: the end says so. The write
// that was waiting for the reader meets 109 (the pipe has been ended).
TEST(ConsoleQueueWin32Test, AReaderThatGoesAwayWhileReportsWaitIsReportedByDrain) {
  Pipe pipe;
  ASSERT_GE(pipe.write, 0);
  rtl::TConsoleQueue queue(rtl::CreateConsoleSink(pipe.write));
  std::ostream out(&queue);
  for (int k = 0; k < 5000; ++k) rtl::WriteLn(out, "report");
  ASSERT_TRUE(queue.Pending());
  _close(pipe.read);
  pipe.read = -1;
  const int code = queue.Finish();
  EXPECT_TRUE(code == ERROR_BROKEN_PIPE || ClosedPipeError(code)) << code;
  EXPECT_FALSE(queue.Pending());
}

}  // namespace
