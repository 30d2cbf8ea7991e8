// The command-line conventions: --help, --version, and refused arguments.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/CommandLine.h"
#include "rtl/Program.h"

namespace {

const rtl::ProgramText Program{"lensfind", "Usage: lensfind [OPTION]\nFinds.\n\n  --help  this"};

struct Answer {
  int code;
  std::string out, err;
};

Answer Answered(std::vector<const char*> args) {
  args.insert(args.begin(), "/usr/bin/lensfind");
  std::ostringstream out, err;
  const int code = rtl::AnswerCommandLine(static_cast<int>(args.size()), args.data(), Program, out, err);
  return {code, out.str(), err.str()};
}

TEST(CommandLineTest, WithoutArgumentsTheProgramRuns) {
  const Answer a = Answered({});
  EXPECT_EQ(a.code, -1);
  EXPECT_EQ(a.out, "");
  EXPECT_EQ(a.err, "");
}

TEST(CommandLineTest, HelpWritesTheUsageText) {
  for (const std::vector<const char*>& args : {std::vector<const char*>{"--help"}, {"--help", "--bogus"}}) {
    const Answer a = Answered(args);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.out, "Usage: lensfind [OPTION]\r\nFinds.\r\n\r\n  --help  this\r\n");
    EXPECT_EQ(a.err, "");
  }
}

TEST(CommandLineTest, VersionWritesNameAndProjectVersion) {
  const Answer a = Answered({"--version"});
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(a.out, "lensfind " + std::string(rtl::ProjectVersion()) + "\r\n");
  EXPECT_EQ(a.err, "");
}

TEST(CommandLineTest, AnyOtherArgumentIsRefusedByName) {
  for (const char* argument : {"-h", "--hel", "--help=1", "-", "", "file.txt", "--bogus"}) {
    const Answer a = Answered({argument, "--help"});
    EXPECT_EQ(a.code, 2) << argument;
    EXPECT_EQ(a.out, "") << argument;
    EXPECT_EQ(a.err, "lensfind: unrecognized option '" + std::string(argument) +
                         "'\r\nTry 'lensfind --help' for more information.\r\n")
        << argument;
  }
}

// Standard error closed or full: the refusal still ends with the usage
// error's exit code, not a write error's.
TEST(CommandLineTest, AnUnwritableRefusalIsStillAUsageError) {
  const char* args[] = {"/usr/bin/lensfind", "--bogus"};
  std::ostringstream out;
  testsupport::FailingOutput err;
  EXPECT_EQ(rtl::AnswerCommandLine(2, args, Program, out, err), 2);
  EXPECT_EQ(out.str(), "");
}

// An answer that cannot be written is a write error, exit code 1, as the
// system's tools report one; the system's text follows where the output
// knows the error's number. Standard error failing too changes nothing.
TEST(CommandLineTest, AnUnwritableAnswerIsAWriteError) {
  for (const char* option : {"--help", "--version"}) {
    const char* args[] = {"/usr/bin/lensfind", option};
    testsupport::FailingOutput out, failingErr;
    std::ostringstream err;
    EXPECT_EQ(rtl::AnswerCommandLine(2, args, Program, out, err), 1) << option;
    EXPECT_EQ(err.str(), "lensfind: write error\r\n") << option;
    EXPECT_EQ(rtl::AnswerCommandLine(2, args, Program, out, failingErr), 1) << option;
  }
}

// Messages start with the name the program was started by, on both systems.
TEST(ProgramName, IsTheFileNameStartedByWithoutFolderOrExe) {
  const struct {
    const char* argv0;
    const char* name;
  } cases[] = {
      {"lensview", "lensview"},
      {"/usr/bin/lensview", "lensview"},
      {"./lv", "lv"},
      {"C:\\Lens\\lensview.exe", "lensview"},
      {"Z:\\tmp\\LENSVIEW.EXE", "LENSVIEW"},
      {"lens.view", "lens.view"},
      {".exe", ".exe"},
  };
  for (const auto& c : cases) {
    rtl::SetInvocationName(c.argv0);
    EXPECT_EQ(rtl::ProgramName(), c.name) << c.argv0;
  }
  // Started without a name: the executable's own.
  rtl::SetInvocationName(nullptr);
  std::string path = rtl::ExecutablePath();
  path = path.substr(path.find_last_of("/\\") + 1);
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0) path.resize(path.size() - 4);
  EXPECT_EQ(rtl::ProgramName(), path);
  EXPECT_EQ(path.rfind("test_commandline", 0), 0u);
}

}  // namespace
