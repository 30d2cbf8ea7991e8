// Console text as the programs write and read it.
//
// Every write is flushed at once and checked: a failure raises the runtime
// error of the operating system's error number. Lines end with CR LF. A
// line read takes the text up to the next line end (LF, CR LF or a lone CR)
// and hands it on in pieces, so a line of any length is read in bounded
// memory.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace rtl {

inline constexpr std::string_view LineEnd = "\r\n";

// Writes `text` and flushes; raises an I/O runtime error on failure.
void Write(std::ostream& out, std::string_view text);
// Writes `text` and a line end, then flushes; same checks as Write.
void WriteLn(std::ostream& out, std::string_view text = {});

// The longest line a read takes: the longest string a 32-bit length can
// hold. A longer line raises reLineTooLong, so input that never ends a line
// (a device such as /dev/zero) cannot keep a program reading for ever.
inline constexpr std::int64_t MaxLineLength = 2147483647;

// Reads one line and hands its text, without the line end, to `take` in
// pieces of at most a few kilobytes (none for an empty line). Returns false
// when input ended before a line end was found; the text read until then
// has been handed on. Once a stream has ended, every later read returns
// false at once without reading again, also on a terminal. A line longer
// than `maxLength` raises reLineTooLong; a read that fails for another
// reason raises an I/O runtime error.
bool ReadLn(std::istream& in, const std::function<void(std::string_view)>& take,
            std::int64_t maxLength = MaxLineLength);
// Reads one line and drops it; returns false as above.
bool ReadLn(std::istream& in);

// A stream buffer that keeps the operating system's error number of its last
// failure; a failed write or read through it raises that number.
class ErrorKeepingStreamBuf : public std::streambuf {
 public:
  int LastError() const { return FLastError; }

 protected:
  int FLastError = 0;
};

// An unbuffered-on-flush stream buffer over a file descriptor.
class FdStreamBuf : public ErrorKeepingStreamBuf {
 public:
  explicit FdStreamBuf(int fd);
  ~FdStreamBuf() override;

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;
  int_type underflow() override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  bool FlushBuffer();

  int FFd;
  char FOut[4096];
  char FIn[65536];
};

// The process's standard input, output and error as streams over fd 0, 1
// and 2.
std::istream& StdIn();
std::ostream& StdOut();
std::ostream& StdErr();

// The text output that routines without a stream parameter write to: the
// standard output, unless a test has put a stream of its own in its place.
std::ostream& Output();
// Puts `out` in place of the standard output; null puts it back.
void SetOutput(std::ostream* out);

}  // namespace rtl
