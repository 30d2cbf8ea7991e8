// The console queue's POSIX side: writes that never wait.
//
// A pipe, terminal or socket is written through a description of its own
// opened non-blocking; where that cannot be opened, the inherited one is
// written only in pieces poll says it has room for. A file takes everything
// at once, and a descriptor that cannot be written at all fails as it always
// did, so both are written directly.
//
// A terminal with `stty tostop` stops a background program that writes to
// it (SIGTTOU). A program whose reports may wait does not have to be
// stopped: while its process group is not the terminal's foreground group,
// the terminal takes nothing, and the reports wait until the job is brought
// to the foreground. The write itself runs with SIGTTOU blocked, so a job
// put into the background between that check and the write is not stopped
// either (the terminal then takes that one write).
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "rtl/ConsoleQueue.h"

namespace rtl {

namespace {

// How long a wait lasts at most while a terminal holds a background job back:
// nothing tells when the job comes to the foreground.
constexpr int HeldBackPollTime = 100;

class TPosixSink final : public TConsoleSink {
 public:
  explicit TPosixSink(int fd);
  ~TPosixSink() override;
  TPosixSink(const TPosixSink&) = delete;
  TPosixSink& operator=(const TPosixSink&) = delete;

  long Take(const char* data, std::size_t size, int& error) override;
  void WaitWritable(int timeout) override;

 private:
  // Direct: a file, or a descriptor that cannot be written at all.
  // NonBlocking: a description of our own that never blocks. PollFirst: the
  // inherited description, written only in pieces it has room for.
  enum class TMode { Direct, NonBlocking, PollFirst };

  bool HeldBack() const;
  long Write(const char* data, std::size_t size, int& error) const;

  int FFd;
  bool FOwnFd = false;
  TMode FMode = TMode::Direct;
  bool FTerminal = false;
  // The last Take found the terminal holding this background job back.
  bool FHeld = false;
};

TPosixSink::TPosixSink(int fd) : FFd(fd) {
  struct stat status {};
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY || fstat(fd, &status) != 0) return;
  if (!S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode) && !S_ISSOCK(status.st_mode)) return;
  FTerminal = isatty(fd) != 0;
  // The inherited open file is shared with the shell and other programs, so
  // it must stay blocking; a new open of the same pipe or terminal is ours.
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const int own = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own != -1) {
    FFd = own;
    FOwnFd = true;
    FMode = TMode::NonBlocking;
  } else {
    FMode = TMode::PollFirst;
  }
}

TPosixSink::~TPosixSink() {
  if (FOwnFd) close(FFd);
}

bool TPosixSink::HeldBack() const {
  termios settings{};
  if (tcgetattr(FFd, &settings) != 0 || (settings.c_lflag & TOSTOP) == 0) return false;
  // Only the controlling terminal stops a job; for any other the call fails.
  const pid_t foreground = tcgetpgrp(FFd);
  return foreground != -1 && foreground != getpgrp();
}

long TPosixSink::Write(const char* data, std::size_t size, int& error) const {
  sigset_t ttou, old;
  if (FTerminal) {
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &old);
  }
  ssize_t written;
  do {
    written = write(FFd, data, size);
  } while (written < 0 && errno == EINTR);
  const int code = errno;
  if (FTerminal) pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (written >= 0) return static_cast<long>(written);
  if (code == EAGAIN || code == EWOULDBLOCK) return 0;
  error = code;
  return -1;
}

long TPosixSink::Take(const char* data, std::size_t size, int& error) {
  if (size == 0) return 0;
  FHeld = FTerminal && HeldBack();
  if (FHeld) return 0;
  if (FMode == TMode::PollFirst) {
    pollfd ready{FFd, POLLOUT, 0};
    if (poll(&ready, 1, 0) <= 0) return 0;
    // A pipe with room takes this much in one write without blocking.
    size = std::min<std::size_t>(size, PIPE_BUF);
  }
  return Write(data, size, error);
}

void TPosixSink::WaitWritable(int timeout) {
  if (FHeld) {
    poll(nullptr, 0, timeout < 0 ? HeldBackPollTime : std::min(timeout, HeldBackPollTime));
    return;
  }
  pollfd ready{FFd, POLLOUT, 0};
  poll(&ready, 1, timeout);
}

}  // namespace

std::unique_ptr<TConsoleSink> CreateConsoleSink(int fd) { return std::make_unique<TPosixSink>(fd); }

}  // namespace rtl
