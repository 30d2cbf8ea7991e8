// Console text as the programs write and read it.
//
// Every write is flushed at once and checked: a failure raises the runtime
// error of the operating system's error number. Lines end with CR LF. A
// line read takes the text up to the next LF and drops every CR in it.
#pragma once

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

// Reads one line into `line`. Returns false when input ended before a line
// end was found (`line` then holds what was read, usually nothing). A read
// that fails for another reason raises an I/O runtime error.
bool ReadLn(std::istream& in, std::string& line);

// An unbuffered-on-flush stream buffer over a file descriptor that keeps the
// operating system's error number of its last failure.
class FdStreamBuf : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd);
  ~FdStreamBuf() override;
  int LastError() const { return FLastError; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;
  int_type underflow() override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  bool FlushBuffer();

  int FFd;
  int FLastError = 0;
  char FOut[4096];
  char FIn[4096];
};

// The process's standard input and output as streams over fd 0 and 1.
std::istream& StdIn();
std::ostream& StdOut();

// The text output that routines without a stream parameter write to: the
// standard output, unless a test has put a stream of its own in its place.
std::ostream& Output();
// Puts `out` in place of the standard output; null puts it back.
void SetOutput(std::ostream* out);

}  // namespace rtl
