#include "rtl/Console.h"

#include <algorithm>
#include "rtl/Errors.h"
#include "rtl/System.h"

namespace rtl {

namespace {

int FailureCode(std::ios& stream, int fallback) {
  if (auto* buffer = dynamic_cast<FdStreamBuf*>(stream.rdbuf()); buffer && buffer->LastError() != 0)
    return buffer->LastError();
  return fallback;
}

}  // namespace

FdStreamBuf::FdStreamBuf(int fd) : FFd(fd) {
  setp(FOut, FOut + sizeof FOut);
  setg(FIn, FIn, FIn);
}

FdStreamBuf::~FdStreamBuf() { FlushBuffer(); }

bool FdStreamBuf::FlushBuffer() {
  const char* data = pbase();
  std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  // What could not be written is dropped, so a later write does not repeat it.
  setp(FOut, FOut + sizeof FOut);
  while (size > 0) {
    long written = sys::Write(FFd, data, size, FLastError);
    if (written < 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

FdStreamBuf::int_type FdStreamBuf::overflow(int_type ch) {
  if (!FlushBuffer()) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

std::streamsize FdStreamBuf::xsputn(const char* s, std::streamsize n) {
  std::streamsize done = 0;
  while (done < n) {
    if (pptr() == epptr() && !FlushBuffer()) return done;
    std::streamsize room = epptr() - pptr();
    std::streamsize chunk = std::min(room, n - done);
    traits_type::copy(pptr(), s + done, static_cast<std::size_t>(chunk));
    pbump(static_cast<int>(chunk));
    done += chunk;
  }
  return done;
}

int FdStreamBuf::sync() { return FlushBuffer() ? 0 : -1; }

FdStreamBuf::int_type FdStreamBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  long got = sys::Read(FFd, FIn, sizeof FIn, FLastError);
  if (got <= 0) return traits_type::eof();
  setg(FIn, FIn, FIn + got);
  return traits_type::to_int_type(*gptr());
}

void Write(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) {
    // The next write tries afresh instead of failing on a stale state.
    out.clear();
    RunErrorAt(FailureCode(out, reWriteFailed), __builtin_return_address(0));
  }
}

void WriteLn(std::ostream& out, std::string_view text) {
  std::string line;
  line.reserve(text.size() + LineEnd.size());
  line.append(text).append(LineEnd);
  Write(out, line);
}

bool ReadLn(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    std::streambuf::int_type ch = buffer->sbumpc();
    if (std::streambuf::traits_type::eq_int_type(ch, std::streambuf::traits_type::eof())) {
      int code = FailureCode(in, 0);
      if (code != 0) RunErrorAt(code, __builtin_return_address(0));
      return false;
    }
    char c = std::streambuf::traits_type::to_char_type(ch);
    if (c == '\n') return true;
    if (c != '\r') line += c;
  }
}

std::istream& StdIn() {
  static FdStreamBuf buffer(0);
  static std::istream stream(&buffer);
  return stream;
}

std::ostream& StdOut() {
  static FdStreamBuf buffer(1);
  static std::ostream stream(&buffer);
  return stream;
}

namespace {
std::ostream* RedirectedOutput = nullptr;
}

std::ostream& Output() { return RedirectedOutput ? *RedirectedOutput : StdOut(); }

void SetOutput(std::ostream* out) { RedirectedOutput = out; }

}  // namespace rtl
