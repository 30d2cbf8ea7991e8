// The finder end to end: the real lensfind with its input from files, pipes,
// a terminal and endless devices, compared byte for byte with the run of
// RunFinder on the same input.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <thread>
#include <vector>
#include <chrono>
#include <cstring>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "FinderRun.h"
#include "rtl/Errors.h"
#include "rtl/Numbers.h"

namespace {

struct Transcript {
  std::string out, err;
  int exitCode = -1;
  long peakKilobytes = 0;  // the largest resident size of the program and its children
};

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Runs `argv` with standard input from `inFd` (or the file `inPath`);
// `outPath` replaces the file its standard output goes to (for example
// /dev/full), "" closes it. `whileRunning` runs after the start, given the
// process id.
Transcript Spawn(std::vector<std::string> args, int inFd, const std::string& inPath, const char* outPath = nullptr,
               const std::function<void(pid_t)>& whileRunning = {}) {
  char dir[] = "/tmp/lensfind-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/out", err = std::string(dir) + "/err";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (inFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, inFd, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  if (outPath && !*outPath)
    posix_spawn_file_actions_addclose(&actions, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, outPath ? outPath : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  char* envp[] = {nullptr};
  pid_t pid = 0;
  Transcript t;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp) == 0) {
    if (whileRunning) whileRunning(pid);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    t.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    t.peakKilobytes = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  t.out = Slurp(out);
  t.err = Slurp(err);
  for (const std::string& p : {out, err}) unlink(p.c_str());
  rmdir(dir);
  return t;
}

// Runs lensfind with `input` on standard input.
Transcript RunLensfind(const std::string& input, const char* outPath = nullptr) {
  char path[] = "/tmp/lensfind-in-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  close(fd);
  std::ofstream(path, std::ios::binary) << input;
  Transcript t = Spawn({LENSFIND_PATH}, -1, path, outPath);
  unlink(path);
  return t;
}

// Runs lensfind behind a shell pipeline that feeds it `feed`.
Transcript RunFedBy(const std::string& feed) {
  return Spawn({"/bin/sh", "-c", feed + " | " + LENSFIND_PATH}, -1, "/dev/null");
}

const std::string WorkedExample = "70686\n31416\n4974\n";

struct EndToEndCase {
  const char* name;
  std::string input;
  int exitCode;
};

void PrintTo(const EndToEndCase& c, std::ostream* os) { *os << c.name; }

class FinderEndToEnd : public testing::TestWithParam<EndToEndCase> {};

TEST_P(FinderEndToEnd, ProgramWritesWhatRunFinderWrites) {
  const EndToEndCase& c = GetParam();
  int code = 0;
  const std::string expected = FinderTranscript(c.input, code);
  Transcript t = RunLensfind(c.input);
  EXPECT_EQ(t.exitCode, c.exitCode);
  EXPECT_EQ(t.err, "");
  if (c.exitCode == 0) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(t.out, expected);
  } else {
    // The program adds the runtime error line to what was written before.
    EXPECT_EQ(code, c.exitCode);
    ASSERT_EQ(t.out.substr(0, expected.size()), expected);
    EXPECT_TRUE(std::regex_match(t.out.substr(expected.size()),
                                 std::regex("Runtime error " + std::to_string(c.exitCode) + " at [0-9A-F]{8}\r\n")))
        << t.out.substr(expected.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FinderEndToEnd,
    testing::Values(
        // No pause lines: input ends before the first pause and the search runs through.
        EndToEndCase{"WorkedExampleEndOfInputInPause", WorkedExample, 0},
        EndToEndCase{"WorkedExampleWithEnters", WorkedExample + std::string(40, '\n'), 0},
        EndToEndCase{"CrLfInput", "70686\r\n31416\r\n4974\r\n\r\n\r\n", 0},
        EndToEndCase{"LoneCrInput", "70686\r31416\r4974\r\r\r", 0},
        EndToEndCase{"DeadEndsRefused", "1\n2\n70686\n1\n31416\n4974\n", 0},
        EndToEndCase{"WrongAnswersFirst", "abc\n\n200000\n70686\n70686\n31416\n0\n4974\n", 0},
        EndToEndCase{"EndOfInputAtFirstPrompt", "", 100},
        EndToEndCase{"EndOfInputAtLaterPrompt", "70686\n1\n", 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FinderRun, UnwritableOutputEndsWithTheErrorOnStandardError) {
  const struct {
    const char* out;
    int code;
  } cases[] = {{"/dev/full", ENOSPC}, {"", EBADF}};
  for (const auto& c : cases) {
    Transcript t = RunLensfind(WorkedExample, c.out);
    EXPECT_EQ(t.exitCode, c.code) << c.out;
    EXPECT_TRUE(std::regex_match(t.err, std::regex("Runtime error " + rtl::IntField(c.code, 3) + " at [0-9A-F]{8}\r\n")))
        << t.err;
  }
}

// What the finder does with input that never ends, or ends a line only after
// hundreds of megabytes: it ends, and its memory stays small throughout.
struct HostileCase {
  const char* name;
  std::string feed;    // a shell command whose output is the finder's input
  std::string output;  // what is written before the last line
  int exitCode;
  bool slow;           // reads hundreds of megabytes: left out of the instrumented build
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileInput : public testing::TestWithParam<HostileCase> {};

// The prompts and the search of the worked example, without the result line.
std::string WorkedExampleRun() {
  int code = 0;
  std::string run = FinderTranscript(WorkedExample, code);
  return run.substr(0, run.rfind("End result"));
}

// The prompts and the first step of the worked example, up to its pause.
std::string FirstStep() {
  const std::string run = WorkedExampleRun();
  return run.substr(0, run.find("\r\n", run.find(" : ")) + 2);
}

TEST_P(HostileInput, EndsInBoundedMemory) {
  const HostileCase& c = GetParam();
  if (c.slow && LENS_SANITIZED) GTEST_SKIP() << "hundreds of megabytes through the sanitizers";
  Transcript t = RunFedBy(c.feed);
  EXPECT_EQ(t.exitCode, c.exitCode);
  ASSERT_EQ(t.out.substr(0, c.output.size()), c.output);
  const std::string last = t.out.substr(c.output.size());
  if (c.exitCode == 0)
    EXPECT_EQ(last, "End result d =  2.00003615807121E+0002\r\n");
  else
    EXPECT_TRUE(std::regex_match(last, std::regex("Runtime error " + std::to_string(c.exitCode) +
                                                  " at [0-9A-F]{8}\r\n")))
        << last;
  EXPECT_EQ(t.err, "");
  EXPECT_LT(t.peakKilobytes, 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileInput,
    testing::Values(
        // A line without end, longer than any string may be.
        HostileCase{"EndlessAnswer", "cat /dev/zero", "A2 := ", rtl::reLineTooLong, true},
        HostileCase{"EndlessPause", "{ printf '70686\\n31416\\n4974\\n'; cat /dev/zero; }",
                    FirstStep(), rtl::reLineTooLong, true},
        // 200 MB of digits without a line end: a number far too large, then
        // the end of input at the next prompt.
        HostileCase{"HugeAnswer", "head -c 200000000 /dev/zero | tr '\\0' 7",
                    "A2 := 0 < A2 < 125663\r\nA2 := ", rtl::reReadPastEnd, true},
        // A million leading zeros do not hide an answer.
        HostileCase{"LeadingZeros",
                    "{ head -c 1000000 /dev/zero | tr '\\0' 0; printf '70686\\n31416\\n4974\\n'; }",
                    WorkedExampleRun(), 0, false},
        // Endless Enters: the search goes one step per line and ends.
        HostileCase{"EndlessEnters", "{ printf '70686\\n31416\\n4974\\n'; yes ''; }", WorkedExampleRun(), 0,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program may leave a shared input non-blocking. The finder then
// waits for the input as it would on a blocking one.
TEST(FinderRun, WaitsForANonBlockingInput) {
  // The finder gets only its copy of the reading end, so closing the
  // writing end here is the end of its input.
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK), 0);
  Transcript t = Spawn({LENSFIND_PATH}, ends[0], "", nullptr, [&](pid_t) {
    close(ends[0]);
    // Nothing to read for a while: each answer comes late.
    for (const char* answer : {"70686\n", "31416\n", "4974\n"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ASSERT_EQ(write(ends[1], answer, strlen(answer)), static_cast<ssize_t>(strlen(answer)));
    }
    close(ends[1]);
  });
  int code = 0;
  EXPECT_EQ(t.exitCode, 0) << t.out;
  EXPECT_EQ(t.out, FinderTranscript(WorkedExample, code));
}

// Ctrl+D in a pause on a terminal ends the input once and for all: the search
// runs to its result without waiting again.
TEST(FinderRun, CtrlDInAPauseOnATerminalEndsTheInput) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);

  std::string screen;
  // Reads what the finder shows until `text` appears or ten seconds pass.
  auto waitFor = [&](const std::string& text) {
    for (int k = 0; k < 100 && screen.find(text) == std::string::npos; ++k) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(master, chunk, sizeof chunk);
      if (got > 0) screen.append(chunk, static_cast<std::size_t>(got));
    }
    return screen.find(text) != std::string::npos;
  };
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_adddup2(&actions, slave, fd);
  char path[] = LENSFIND_PATH;
  char* argv[] = {path, nullptr};
  char* envp[] = {nullptr};
  ASSERT_EQ(posix_spawn(&pid, path, &actions, nullptr, argv, envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(slave);

  const std::string answers = "70686\n31416\n4974\n";
  ASSERT_EQ(write(master, answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  EXPECT_TRUE(waitFor(" : ")) << screen;  // the first pause
  const char endOfInput = 4;            // Ctrl+D at the start of a line
  ASSERT_EQ(write(master, &endOfInput, 1), 1);
  const bool finished = waitFor("End result d =  2.00003615807121E+0002");
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(finished) << screen;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Whether process `pid` runs `path` by now, waiting up to ten seconds for it
// to get there (through a starter's exec).
bool Runs(pid_t pid, const std::string& path) {
  char wanted[PATH_MAX], running[PATH_MAX];
  if (realpath(path.c_str(), wanted) == nullptr) return false;
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  for (int k = 0; k < 200; ++k) {
    const ssize_t length = readlink(exe.c_str(), running, sizeof running - 1);
    if (length > 0 && std::string(running, static_cast<std::size_t>(length)) == wanted) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Ctrl+C and SIGTERM end the finder by the signal itself, as the shell that
// started it expects of any program. Started with them ignored (a script's
// background job, `trap '' INT TERM`), it keeps them ignored: its input's
// end at the first question ends it then.
TEST(FinderRun, EndsBySignalsUnlessStartedWithThemIgnored) {
  const struct {
    const char* name;
    std::vector<std::string> start;  // how it is started, signals at their default or ignored
    std::vector<int> signals;
    int exitCode;  // 1000 + the signal for an end by one
  } cases[] = {
      {"SIGINT", {"/usr/bin/env", "--default-signal", LENSFIND_PATH}, {SIGINT}, 1000 + SIGINT},
      {"SIGTERM", {"/usr/bin/env", "--default-signal", LENSFIND_PATH}, {SIGTERM}, 1000 + SIGTERM},
      {"both ignored at start",
       {"/bin/sh", "-c", "trap '' INT TERM; exec \"$0\"", LENSFIND_PATH},
       {SIGINT, SIGTERM},
       rtl::reReadPastEnd},
  };
  for (const auto& c : cases) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const Transcript t = Spawn(c.start, ends[0], "", nullptr, [&](pid_t pid) {
      close(ends[0]);
      EXPECT_TRUE(Runs(pid, LENSFIND_PATH)) << c.name;
      for (const int signal : c.signals) kill(pid, signal);
      // A signal not ignored has ended it before it can read this end.
      close(ends[1]);
    });
    EXPECT_EQ(t.exitCode, c.exitCode) << c.name << ": " << t.out;
  }
}

// Both programs answer --help and --version and refuse anything else, with
// no display and no input: the viewer opens no window for them. An answer
// that cannot be written ends with exit code 1 and the system's words.
TEST(CommandLine, ProgramsAnswerHelpAndVersionAndRefuseOtherArguments) {
  for (const std::string program : {LENSFIND_PATH, LENSVIEW_PATH}) {
    if (program.empty()) continue;  // the viewer is not built
    const std::string name = program.substr(program.rfind('/') + 1);
    SCOPED_TRACE(name);

    const Transcript help = Spawn({program, "--help"}, -1, "/dev/null");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.substr(0, 26), "Usage: " + name + " [OPTION]\r\n");
    for (const std::string line : {"  --help     display this help and exit\r\n",
                                   "  --version  output version information and exit\r\n"})
      EXPECT_NE(help.out.find(line), std::string::npos) << line;
    EXPECT_EQ(help.out.substr(help.out.size() - 2 - name.size() - 24), "Full documentation: man " + name + "\r\n");
    EXPECT_EQ(help.err, "");

    const Transcript version = Spawn({program, "--version"}, -1, "/dev/null");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, name + " " + LENS_PROJECT_VERSION + "\r\n");
    EXPECT_EQ(version.err, "");

    // An answer that cannot be written is said as the system's tools say it.
    const struct {
      const char* output;  // what standard output is: a full device, or closed
      const char* error;
    } unwritable[] = {{"/dev/full", "No space left on device"}, {"", "Bad file descriptor"}};
    for (const auto& u : unwritable) {
      for (const std::string option : {"--help", "--version"}) {
        const Transcript failed = Spawn({program, option}, -1, "/dev/null", u.output);
        EXPECT_EQ(failed.exitCode, 1) << option << " " << u.error;
        EXPECT_EQ(failed.err, name + ": write error: " + u.error + "\r\n") << option;
      }
    }

    for (const std::string argument : {"--bogus", "-h", "70686"}) {
      const Transcript refused = Spawn({program, argument}, -1, "/dev/null");
      EXPECT_EQ(refused.exitCode, 2) << argument;
      EXPECT_EQ(refused.out, "") << argument;
      EXPECT_EQ(refused.err, name + ": unrecognized option '" + argument + "'\r\nTry '" + name +
                                 " --help' for more information.\r\n");
    }
  }
}

}  // namespace
