#include "rtl/Console.h"

#include <algorithm>
#include "rtl/Errors.h"
#include "rtl/System.h"

namespace rtl {

namespace {

int FailureCode(std::ios& stream, int fallback) {
  if (auto* buffer = dynamic_cast<ErrorKeepingStreamBuf*>(stream.rdbuf()); buffer && buffer->LastError() != 0)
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

namespace {

// What a stream's earlier reads left behind, kept in the stream itself so
// that string streams in tests behave as the console does.
enum ReadState : long {
  AfterCr = 1,  // the last line ended with CR: an LF right after it belongs to that line end
  Ended = 2,    // input has ended; nothing more is read
};

int ReadStateIndex() {
  static const int index = std::ios_base::xalloc();
  return index;
}

}  // namespace

bool ReadLn(std::istream& in, const std::function<void(std::string_view)>& take, std::int64_t maxLength) {
  using Traits = std::streambuf::traits_type;
  // Looked up afresh each time: `take` may use the stream's storage too.
  auto state = [&in]() -> long& { return in.iword(ReadStateIndex()); };
  if (state() & Ended) return false;
  std::streambuf* buffer = in.rdbuf();
  char piece[4096];
  std::size_t used = 0;
  std::int64_t length = 0;
  auto handOn = [&] {
    if (used > 0) take(std::string_view(piece, used));
    used = 0;
  };
  const bool afterCr = state() & AfterCr;
  state() &= ~AfterCr;
  for (bool first = true;; first = false) {
    const Traits::int_type ch = buffer->sbumpc();
    if (Traits::eq_int_type(ch, Traits::eof())) {
      if (const int code = FailureCode(in, 0); code != 0) {
        handOn();
        RunErrorAt(code, __builtin_return_address(0));
      }
      handOn();
      state() |= Ended;
      return false;
    }
    const char c = Traits::to_char_type(ch);
    if (c == '\n') {
      // The second half of a CR LF whose CR ended the previous line.
      if (first && afterCr) continue;
      handOn();
      return true;
    }
    if (c == '\r') {
      // The line ends here; whether an LF follows is only seen by the next
      // read, so a lone CR never waits for more input.
      handOn();
      state() |= AfterCr;
      return true;
    }
    if (++length > maxLength) {
      handOn();
      RunErrorAt(reLineTooLong, __builtin_return_address(0));
    }
    piece[used++] = c;
    if (used == sizeof piece) handOn();
  }
}

bool ReadLn(std::istream& in) {
  return ReadLn(in, [](std::string_view) {});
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

std::ostream& StdErr() {
  static FdStreamBuf buffer(2);
  static std::ostream stream(&buffer);
  return stream;
}

namespace {
std::ostream* RedirectedOutput = nullptr;
}

std::ostream& Output() { return RedirectedOutput ? *RedirectedOutput : StdOut(); }

void SetOutput(std::ostream* out) { RedirectedOutput = out; }

}  // namespace rtl
