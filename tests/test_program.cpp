// How a console program ends: it holds a console of its own open until the
// user presses Enter, and leaves every other output as it is.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/Console.h"
#include "rtl/Program.h"

namespace {

// The rest of the input after the hold, line by line, CR LF between.
std::string Rest(std::istringstream& in) {
  std::string rest, line;
  while (true) {
    line.clear();
    const bool complete = rtl::ReadLn(in, [&](std::string_view piece) { line += piece; });
    if (!complete && line.empty()) return rest;
    rest += line + "\r\n";
  }
}

TEST(HoldOwnConsole, WaitsForOneLineOnlyInAConsoleOfItsOwn) {
  const struct {
    const char* name;
    bool ownsConsole;
    std::string input, output, rest;
  } cases[] = {
      {"a console of its own", true, "\r\nnext\r\n", "Press Enter to close this window.\r\n", "next\r\n"},
      {"text before Enter", true, "anything\nnext\n", "Press Enter to close this window.\r\n", "next\r\n"},
      {"input already ended", true, "", "Press Enter to close this window.\r\n", ""},
      {"a shared console, a pipe or a file", false, "\r\nnext\r\n", "", "\r\nnext\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    std::ostringstream out;
    rtl::HoldOwnConsole(c.ownsConsole, in, out);
    EXPECT_EQ(out.str(), c.output);
    EXPECT_EQ(Rest(in), c.rest);
  }
}

TEST(HoldOwnConsole, AnOutputThatFailsEndsTheHoldQuietly) {
  testsupport::FailingOutput out;
  std::istringstream in("\r\n");
  EXPECT_NO_THROW(rtl::HoldOwnConsole(true, in, out));
}

}  // namespace
