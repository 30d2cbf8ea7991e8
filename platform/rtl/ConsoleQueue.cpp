#include "rtl/ConsoleQueue.h"

#include <utility>

namespace rtl {

TConsoleQueue::TConsoleQueue() : TConsoleQueue(CreateConsoleSink(1)) {}

TConsoleQueue::TConsoleQueue(std::unique_ptr<TConsoleSink> sink) : FSink(std::move(sink)) {}

TConsoleQueue::~TConsoleQueue() = default;

bool TConsoleQueue::Pending() const { return FStart < FData.size() || FSink->Busy(); }

int TConsoleQueue::Drain() {
  for (;;) {
    int error = 0;
    // Asked even with nothing waiting: bytes on their way may have failed.
    const long taken = FSink->Take(FData.data() + FStart, FData.size() - FStart, error);
    if (taken < 0) {
      FData.clear();
      FStart = 0;
      return error;
    }
    FStart += static_cast<std::size_t>(taken);
    if (taken == 0 || FStart == FData.size()) break;
  }
  if (FStart == FData.size()) {
    FData.clear();
    FStart = 0;
  } else if (FStart >= 65536 && FStart * 2 >= FData.size()) {
    // Written text is cut away only now and then, so that writing what
    // waits costs time in proportion to its size.
    FData.erase(0, FStart);
    FStart = 0;
  }
  return 0;
}

int TConsoleQueue::Finish() {
  for (;;) {
    if (const int error = Drain(); error != 0) return error;
    if (!Pending()) return 0;
    FSink->WaitWritable(-1);
  }
}

void TConsoleQueue::Queued() {
  if (!Pending()) FFresh = true;
}

TConsoleQueue::int_type TConsoleQueue::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  Queued();
  FData.push_back(traits_type::to_char_type(ch));
  return ch;
}

std::streamsize TConsoleQueue::xsputn(const char* s, std::streamsize n) {
  if (n <= 0) return 0;
  Queued();
  FData.append(s, static_cast<std::size_t>(n));
  return n;
}

int TConsoleQueue::sync() {
  int error = Drain();
  // A console that kept up until now answers this write at once, written or
  // failed, so its failure stops the writer as it would on any console.
  if (error == 0 && FFresh && FSink->Busy()) {
    FSink->Settle();
    error = Drain();
  }
  FFresh = false;
  if (error == 0) return 0;
  FLastError = error;
  return -1;
}

}  // namespace rtl
