// Standard output that never holds a windowed program: a stream buffer that
// keeps, in order, what the console cannot take yet and writes it as soon as
// it can. A stalled console (a stopped terminal, a pipe nobody reads, a
// console with a selection in it) only makes the text wait; the window goes on.
//
// The queue is portable: the pending text, its order, its bound and the
// error bookkeeping live here. What the console takes without waiting is the
// system's part, a TConsoleSink: on POSIX non-blocking writes, on Windows a
// writer thread owned by the sink (a console handle cannot be written
// without blocking). The program's own handlers stay on its one thread.
//
// Errors take the path of every console write: a write that fails for good
// makes the stream's flush fail and keeps the system's error number, which
// rtl::Write then raises as the I/O runtime error. A failure found between
// writes is returned by Drain, and one at the end by Finish, for the event
// loop to report.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <streambuf>
#include <string>

#include "rtl/Console.h"

namespace rtl {

// The system's side of a console queue.
class TConsoleSink {
 public:
  virtual ~TConsoleSink() = default;
  // Takes up to `size` bytes of `data` now, without waiting. Returns how many
  // were taken (0: none yet), or -1 with the system's error number in `error`
  // when the console failed for good. Bytes taken may still be on their way
  // (Busy); a failure of theirs is returned by a later call, with size 0 too.
  virtual long Take(const char* data, std::size_t size, int& error) = 0;
  // True while bytes taken are still on their way to the console.
  virtual bool Busy() const { return false; }
  // Waits a short moment for bytes just taken: a console that answers at
  // once (written, or failed) is answered in the writer's own call.
  virtual void Settle() {}
  // Waits until the console may take more, for at most `timeout` ms (-1: no
  // limit).
  virtual void WaitWritable(int timeout) = 0;
  // `wake` is called, on another thread, when bytes on their way have
  // reached the console or failed; it may only wake the owner's event loop.
  // Sinks without a thread of their own never call it.
  virtual void OnWritable(std::function<void()> wake) { static_cast<void>(wake); }
  // How long, in ms, an event loop may wait while text waits before it
  // tries again: the console cannot tell when it takes more. -1 for a sink
  // that says so itself through OnWritable.
  virtual int RetryTime() const { return 20; }
};

// The sink for standard descriptor `fd` (1: standard output) of this system.
std::unique_ptr<TConsoleSink> CreateConsoleSink(int fd = 1);

class TConsoleQueue final : public ErrorKeepingStreamBuf {
 public:
  // Beyond this many bytes waiting the program takes no input until the
  // console catches up, so the memory held stays bounded however long the
  // console stalls.
  static constexpr std::size_t MaxPending = std::size_t{1} << 20;

  // The queue over standard output.
  TConsoleQueue();
  explicit TConsoleQueue(std::unique_ptr<TConsoleSink> sink);
  ~TConsoleQueue() override;
  TConsoleQueue(const TConsoleQueue&) = delete;
  TConsoleQueue& operator=(const TConsoleQueue&) = delete;

  // True while text waits for the console or is on its way to it.
  bool Pending() const;
  // True while more than MaxPending bytes wait: take no input then.
  bool Full() const { return FData.size() - FStart > MaxPending; }
  // Writes what the console takes now. Returns 0, or the system's error
  // number of a write that failed for good; what waited is then dropped.
  int Drain();
  // Waits until the console may take more, for at most `timeout` ms (-1: no limit).
  void WaitWritable(int timeout) { FSink->WaitWritable(timeout); }
  // Waits until the console has taken everything. Returns 0, or the error
  // number of a write that failed for good (what waited is then dropped).
  int Finish();
  // See TConsoleSink::OnWritable and RetryTime.
  void OnWritable(std::function<void()> wake) { FSink->OnWritable(std::move(wake)); }
  int RetryTime() const { return FSink->RetryTime(); }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  // Fails (-1) with the error number kept when the console failed for good.
  int sync() override;

 private:
  void Queued();

  std::unique_ptr<TConsoleSink> FSink;
  std::string FData;
  std::size_t FStart = 0;
  // Text was written while nothing waited: the console kept up until now.
  bool FFresh = false;
};

}  // namespace rtl
