// The finder end to end: the real lensfind with piped input, compared byte
// for byte with the run of RunFinder on the same input.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "Finder.h"
#include "rtl/Errors.h"
#include "rtl/Numbers.h"

namespace {

struct Transcript {
  std::string out, err;
  int exitCode = -1;
};

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Runs lensfind with `input` on standard input; `outPath` replaces the file
// its standard output goes to (for example /dev/full), "" closes it.
Transcript RunLensfind(const std::string& input, const char* outPath = nullptr) {
  char dir[] = "/tmp/lensfind-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  const std::string in = std::string(dir) + "/in", out = std::string(dir) + "/out", err = std::string(dir) + "/err";
  std::ofstream(in, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  if (outPath && !*outPath)
    posix_spawn_file_actions_addclose(&actions, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, outPath ? outPath : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char path[] = LENSFIND_PATH;
  char* argv[] = {path, nullptr};
  char* envp[] = {nullptr};
  pid_t pid = 0;
  Transcript t;
  if (posix_spawn(&pid, path, &actions, nullptr, argv, envp) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    t.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  t.out = Slurp(out);
  t.err = Slurp(err);
  for (const std::string& p : {in, out, err}) unlink(p.c_str());
  rmdir(dir);
  return t;
}

// What RunFinder writes for `input`, and the runtime error it ends with.
std::string InProcess(const std::string& input, int& code) {
  std::istringstream in(input);
  std::ostringstream out;
  code = 0;
  try {
    RunFinder(in, out);
  } catch (const rtl::ERuntimeError& error) {
    code = error.Code();
  }
  return out.str();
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
  const std::string expected = InProcess(c.input, code);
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
        EndToEndCase{"WrongAnswersFirst", "abc\n\n200000\n70686\n70686\n31416\n0\n4974\n", 0},
        EndToEndCase{"EndOfInputAtFirstPrompt", "", 100},
        EndToEndCase{"EndOfInputAtLaterPrompt", "70686\n1\n", 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FinderRun, WorkedExampleTranscript) {
  Transcript t = RunLensfind(WorkedExample);
  ASSERT_EQ(t.exitCode, 0);
  EXPECT_EQ(t.out.substr(0, 22), "A2 := A1 := AO := OK\r\n");
  const std::string result = "End result d = ";
  const std::size_t at = t.out.rfind(result);
  ASSERT_NE(at, std::string::npos);
  // The result line is the last line, with no pause after it.
  EXPECT_EQ(at + result.size() + 23 + 2, t.out.size());
  EXPECT_NEAR(std::stod(t.out.substr(at + result.size(), 23)), 200, 0.01);
}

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

}  // namespace
