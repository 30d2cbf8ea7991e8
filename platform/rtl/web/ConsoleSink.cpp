// The console queue's side in WebAssembly: a page's console takes every
// write at once, and under node the program has one thread, so a write that
// waits is the only way on; either way nothing is held back.
#include "rtl/ConsoleQueue.h"
#include "rtl/System.h"

namespace rtl {

namespace {

class TWebSink final : public TConsoleSink {
 public:
  explicit TWebSink(int fd) : FFd(fd) {}

  long Take(const char* data, std::size_t size, int& error) override {
    if (size == 0) return 0;
    return sys::Write(FFd, data, size, error);
  }
  void WaitWritable(int) override {}

 private:
  int FFd;
};

}  // namespace

std::unique_ptr<TConsoleSink> CreateConsoleSink(int fd) { return std::make_unique<TWebSink>(fd); }

}  // namespace rtl
