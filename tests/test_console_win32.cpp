// Console writes and reads on Windows handles: flushing, the end of a pipe,
// Ctrl+Z as an ordinary byte off the console, and Windows' error numbers.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Win32Pipe.h"
#include "rtl/Console.h"
#include "rtl/Errors.h"

namespace {

// One line read: its text, and whether a line end completed it.
struct Read {
  std::string text;
  bool complete;
};

Read ReadOne(std::istream& in) {
  Read r{"", false};
  r.complete = rtl::ReadLn(in, [&r](std::string_view piece) { r.text.append(piece); });
  return r;
}

using testsupport::Pipe;

// A file of its own for each test, removed afterwards.
struct TempFile {
  std::string path;
  TempFile() {
    char dir[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "lns", 0, name);
    path = name;
  }
  ~TempFile() { DeleteFileA(path.c_str()); }
};

// Each write reaches the pipe at once, without waiting for a line end.
TEST(WriteTest, FlushesEveryWrite) {
  Pipe pipe;
  ASSERT_GE(pipe.read, 0);
  rtl::FdStreamBuf buffer(pipe.write);
  std::ostream out(&buffer);
  rtl::Write(out, "A1 := ");
  char got[16] = {};
  ASSERT_EQ(_read(pipe.read, got, sizeof got), 6);
  EXPECT_STREQ(got, "A1 := ");
}

// A pipe nobody reads fails with Windows' number: 232 (the pipe is being
// closed) on Windows, 233 (no process on the other end) under wine.
TEST(WriteTest, ClosedPipeRaisesTheWindowsErrorNumber) {
  rtl::InitWindowedProgram();
  Pipe pipe;
  ASSERT_GE(pipe.read, 0);
  pipe.CloseRead();
  const int code = testsupport::WriteErrorCode(pipe.write);
  EXPECT_TRUE(code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED) << code;
}

// Writing to a file opened for reading is denied: the named error.
TEST(WriteTest, DeniedWriteIsFileAccessDeniedEveryTime) {
  TempFile file;
  int fd = _open(file.path.c_str(), _O_RDONLY | _O_BINARY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(testsupport::WriteErrorCode(fd), ERROR_ACCESS_DENIED);
  rtl::FdStreamBuf buffer(fd);
  std::ostream out(&buffer);
  for (int i = 0; i < 3; ++i) {
    try {
      rtl::Write(out, "x");
      ADD_FAILURE() << "no error in write " << i;
    } catch (const rtl::ERuntimeError& error) {
      EXPECT_STREQ(error.what(), "File access denied");
    }
  }
  _close(fd);
}

TEST(ReadLnTest, DeniedReadRaisesTheWindowsErrorNumber) {
  TempFile file;
  int fd = _open(file.path.c_str(), _O_WRONLY | _O_BINARY);
  ASSERT_GE(fd, 0);
  rtl::FdStreamBuf buffer(fd);
  std::istream in(&buffer);
  EXPECT_TRUE(testsupport::RaisesRuntimeError([&] { rtl::ReadLn(in); }, ERROR_ACCESS_DENIED));
  _close(fd);
}

// Off the console, Ctrl+Z is a byte like any other, and a pipe whose
// writer has gone is the end of input, not a failure.
TEST(ReadLnTest, PipeEndsWhenItsWriterCloses) {
  Pipe pipe;
  ASSERT_GE(pipe.read, 0);
  const char data[] = "\x1A\r\n70686\r\n4974";
  ASSERT_EQ(_write(pipe.write, data, sizeof data - 1), static_cast<int>(sizeof data - 1));
  pipe.CloseWrite();
  rtl::FdStreamBuf buffer(pipe.read);
  std::istream in(&buffer);
  Read r = ReadOne(in);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.text, "\x1A");
  r = ReadOne(in);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.text, "70686");
  r = ReadOne(in);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.text, "4974");
  r = ReadOne(in);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.text, "");
}

}  // namespace
