// The console queue on real descriptors: pipes and sockets nobody reads, a
// reader that goes away, a file, and a terminal that holds a background job
// back (stty tostop). A write that blocked would hang a test, so each runs
// under a watchdog that ends the test program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/ConsoleQueue.h"

namespace {

class Watchdog {
 public:
  Watchdog() { alarm(30); }
  ~Watchdog() { alarm(0); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
};

// Appends what `fd` holds now to `got`, without waiting.
void ReadAvailable(int fd, std::string& got) {
  char buffer[65536];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0) return;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}

// A pipe is written through a non-blocking description of its own; a socket
// cannot be opened again and is written in pieces poll says it has room for.
struct TChannel {
  const char* Name;
  bool (*Make)(int fds[2]);
};

const TChannel Channels[] = {
    {"pipe", [](int fds[2]) { return pipe(fds) == 0; }},
    {"socket", [](int fds[2]) { return socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0; }},
};

class ConsoleQueueChannelTest : public testing::TestWithParam<TChannel> {};

TEST_P(ConsoleQueueChannelTest, AReaderThatReadsNothingThenEverythingGetsItAllInOrder) {
  Watchdog watchdog;
  int fds[2];
  ASSERT_TRUE(GetParam().Make(fds));
  std::string want, got;
  {
    rtl::TConsoleQueue queue(rtl::CreateConsoleSink(fds[1]));
    std::ostream out(&queue);
    // Far more than a pipe or a socket holds, less than the queue's bound.
    for (int k = 0; k < 50000; ++k) {
      const std::string line = "report " + std::to_string(k);
      rtl::WriteLn(out, line);
      want += line + "\r\n";
    }
    EXPECT_TRUE(queue.Pending());
    EXPECT_FALSE(queue.Full());
    // The descriptor the program was given, shared with others, stays blocking.
    EXPECT_EQ(fcntl(fds[1], F_GETFL) & O_NONBLOCK, 0);

    while (queue.Pending()) {
      ReadAvailable(fds[0], got);
      ASSERT_EQ(queue.Drain(), 0);
      queue.WaitWritable(10);
    }
  }
  close(fds[1]);
  char buffer[65536];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "the text differs from what was written";
}

TEST_P(ConsoleQueueChannelTest, AReaderThatGoesAwayFailsTheWritesWithEpipe) {
  Watchdog watchdog;
  signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_TRUE(GetParam().Make(fds));
  rtl::TConsoleQueue queue(rtl::CreateConsoleSink(fds[1]));
  std::ostream out(&queue);
  for (int k = 0; k < 50000; ++k) rtl::WriteLn(out, "report");
  ASSERT_TRUE(queue.Pending());
  close(fds[0]);
  // While reports wait, between writes: the event loop learns it.
  EXPECT_EQ(queue.Drain(), EPIPE);
  EXPECT_FALSE(queue.Pending());
  // At a write: the write raises it.
  EXPECT_TRUE(testsupport::RaisesRuntimeError([&] { rtl::WriteLn(out, "report"); }, EPIPE));
  close(fds[1]);
}

INSTANTIATE_TEST_SUITE_P(Channels, ConsoleQueueChannelTest, testing::ValuesIn(Channels),
                         [](const testing::TestParamInfo<TChannel>& info) { return std::string(info.param.Name); });

TEST(ConsoleQueueFileTest, AFileTakesEveryWriteAtOnce) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int fd = fileno(file);
  rtl::TConsoleQueue queue(rtl::CreateConsoleSink(fd));
  std::ostream out(&queue);
  rtl::WriteLn(out, "report");
  EXPECT_FALSE(queue.Pending());
  char got[16] = {};
  EXPECT_EQ(pread(fd, got, sizeof got, 0), 8);
  EXPECT_STREQ(got, "report\r\n");
  std::fclose(file);
}

TEST(ConsoleQueueFileTest, AFullDeviceRaisesEnospc) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  rtl::TConsoleQueue queue(rtl::CreateConsoleSink(full));
  std::ostream out(&queue);
  EXPECT_TRUE(testsupport::RaisesRuntimeError([&] { rtl::WriteLn(out, "report"); }, ENOSPC));
  close(full);
}

// ------------------------------------------------ a terminal with tostop

// In a session of its own whose controlling terminal is `path`, with
// TOSTOP set: a job in a background process group writes a report and must
// neither be stopped nor have it written; brought to the foreground, it
// writes it and ends. Returns 0, or what went wrong as a small number.
int RunTostopSession(const char* path) {
  if (setsid() == -1) return 10;
  const int tty = open(path, O_RDWR);
  if (tty == -1) return 11;
  termios settings{};
  tcgetattr(tty, &settings);
  cfmakeraw(&settings);
  settings.c_lflag |= TOSTOP;
  tcsetattr(tty, TCSANOW, &settings);
  int ready[2];
  if (pipe(ready) != 0) return 12;

  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    dup2(tty, STDOUT_FILENO);
    rtl::TConsoleQueue queue(rtl::CreateConsoleSink(STDOUT_FILENO));
    std::ostream out(&queue);
    rtl::WriteLn(out, "report");
    const char waiting = queue.Pending() ? 'w' : 'x';
    [[maybe_unused]] const ssize_t told = write(ready[1], &waiting, 1);
    _exit(queue.Finish() == 0 ? 0 : 20);
  }
  setpgid(job, job);
  // The job says its report waits, unless the terminal stopped it.
  char waiting = 0;
  for (;;) {
    pollfd told{ready[0], POLLIN, 0};
    if (poll(&told, 1, 50) > 0) {
      if (read(ready[0], &waiting, 1) != 1) waiting = 0;
      break;
    }
    int status = 0;
    if (waitpid(job, &status, WUNTRACED | WNOHANG) == job) {
      kill(job, SIGKILL);
      return WIFSTOPPED(status) ? 13 : 14;
    }
  }
  if (waiting != 'w') {
    kill(job, SIGKILL);
    return 15;
  }
  if (tcsetpgrp(tty, job) != 0) {
    kill(job, SIGKILL);
    return 16;
  }
  int status = 0;
  if (waitpid(job, &status, WUNTRACED) != job) return 17;
  if (WIFSTOPPED(status)) {
    kill(job, SIGKILL);
    return 18;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 19;
}

TEST(ConsoleQueueTerminalTest, ABackgroundJobOnATostopTerminalIsNotStoppedAndItsReportsWait) {
  Watchdog watchdog;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string path = ptsname(master);
  // Held open here too, so the terminal does not hang up when the session ends.
  const int slave = open(path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);

  const pid_t session = fork();
  ASSERT_NE(session, -1);
  if (session == 0) {
    alarm(20);
    _exit(RunTostopSession(path.c_str()));
  }
  int status = 0;
  ASSERT_EQ(waitpid(session, &status, 0), session);
  std::string got;
  ReadAvailable(master, got);
  close(slave);
  close(master);
  ASSERT_TRUE(WIFEXITED(status)) << "the session ended by signal " << WTERMSIG(status);
  // 13: the job was stopped; 15: its report did not wait; 18: stopped in the foreground.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(got, "report\r\n");
}

}  // namespace
