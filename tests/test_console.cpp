// Console writes and line reads.
#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/Console.h"
#include "rtl/Errors.h"

namespace {

TEST(WriteTest, LinesEndWithCrLf) {
  std::ostringstream out;
  rtl::Write(out, "A2 := ");
  rtl::WriteLn(out, "OK");
  rtl::WriteLn(out);
  EXPECT_EQ(out.str(), "A2 := OK\r\n\r\n");
}

struct ReadCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;  // complete lines, in order
  std::string rest;                 // what the read at end of input hands on
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// One line read: its text joined from the pieces, and the largest piece.
struct Read {
  bool complete = false;
  std::string text;
  std::size_t largestPiece = 0;
};

Read ReadOne(std::istream& in, std::int64_t maxLength = rtl::MaxLineLength) {
  Read r;
  r.complete = rtl::ReadLn(
      in,
      [&](std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        r.text += piece;
        r.largestPiece = std::max(r.largestPiece, piece.size());
      },
      maxLength);
  return r;
}

class ReadLnTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadLnTest, SplitsAtEveryKindOfLineEnd) {
  const ReadCase& c = GetParam();
  std::istringstream in(c.input);
  for (const std::string& expected : c.lines) {
    const Read r = ReadOne(in);
    ASSERT_TRUE(r.complete) << expected;
    EXPECT_EQ(r.text, expected);
    EXPECT_LE(r.largestPiece, 4096u);
  }
  const Read last = ReadOne(in);
  EXPECT_FALSE(last.complete);
  EXPECT_EQ(last.text, c.rest);
  const Read after = ReadOne(in);
  EXPECT_FALSE(after.complete);
  EXPECT_EQ(after.text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadLnTest,
    testing::Values(ReadCase{"Empty", "", {}, ""}, ReadCase{"Lf", "70686\n31416\n", {"70686", "31416"}, ""},
                    ReadCase{"CrLf", "70686\r\n\r\n", {"70686", ""}, ""},
                    ReadCase{"LoneCr", "70686\r31416\r4974\r", {"70686", "31416", "4974"}, ""},
                    ReadCase{"CrInside", "7\r0\r\r686\n", {"7", "0", "", "686"}, ""},
                    ReadCase{"CrCrLf", "7\r\r\n8", {"7", ""}, "8"},
                    ReadCase{"LfCr", "7\n\r8\n", {"7", "", "8"}, ""},
                    ReadCase{"CrLfLf", "7\r\n\n", {"7", ""}, ""},
                    ReadCase{"NoFinalLineEnd", "1\n4974", {"1"}, "4974"},
                    ReadCase{"AnyByte", std::string("a\0\xff\t", 4) + "\n", {std::string("a\0\xff\t", 4)}, ""},
                    ReadCase{"LongLine", std::string(100000, '9') + "\n", {std::string(100000, '9')}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A console input as a terminal gives it: each underflow hands on the next
// chunk, and an empty chunk is one end of input (Ctrl+D), after which more
// input may follow. Counts how often it was asked.
class TerminalInput : public std::streambuf {
 public:
  explicit TerminalInput(std::vector<std::string> chunks) : FChunks(std::move(chunks)) {}
  int Asked = 0;

 protected:
  int_type underflow() override {
    ++Asked;
    if (FNext >= FChunks.size()) return traits_type::eof();
    FCurrent = FChunks[FNext++];
    if (FCurrent.empty()) return traits_type::eof();
    setg(FCurrent.data(), FCurrent.data(), FCurrent.data() + FCurrent.size());
    return traits_type::to_int_type(FCurrent[0]);
  }

 private:
  std::vector<std::string> FChunks;
  std::size_t FNext = 0;
  std::string FCurrent;
};

TEST(ReadLnTest, EndOfInputIsRemembered) {
  TerminalInput terminal({"7\n", "", "8\n", "9\n"});
  std::istream in(&terminal);
  EXPECT_EQ(ReadOne(in).text, "7");
  EXPECT_FALSE(ReadOne(in).complete);
  const int asked = terminal.Asked;
  for (int k = 0; k < 3; ++k) {
    const Read r = ReadOne(in);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.text, "");
  }
  EXPECT_EQ(terminal.Asked, asked);
}

// A line ended by CR is complete at once: the read does not wait for the
// next input to see whether an LF follows, and an LF that comes later with
// the next input still belongs to that line end.
TEST(ReadLnTest, CrLfSplitAcrossReadsIsOneLineEnd) {
  TerminalInput terminal({"70686\r", "\n31416\r", "\n"});
  std::istream in(&terminal);
  EXPECT_EQ(ReadOne(in).text, "70686");
  EXPECT_EQ(terminal.Asked, 1);
  const Read second = ReadOne(in);
  EXPECT_TRUE(second.complete);
  EXPECT_EQ(second.text, "31416");
  const Read last = ReadOne(in);
  EXPECT_FALSE(last.complete);
  EXPECT_EQ(last.text, "");
}

TEST(ReadLnTest, ReadAndDropLeavesTheNextLine) {
  std::istringstream in("first\r\nsecond\n");
  EXPECT_TRUE(rtl::ReadLn(in));
  EXPECT_EQ(ReadOne(in).text, "second");
  EXPECT_FALSE(rtl::ReadLn(in));
}

// A line may be exactly as long as the limit; one more character without a
// line end is refused, wherever the line started.
TEST(ReadLnTest, LineLongerThanTheLimitIsRefused) {
  constexpr std::int64_t Max = 10000;
  const std::string atLimit(Max, '0');
  std::istringstream fits(atLimit + "\n" + atLimit + "\r" + atLimit);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ReadOne(fits, Max).text.size(), static_cast<std::size_t>(Max)) << k;
  std::istringstream tooLong("7\n" + atLimit + "1\n");
  EXPECT_EQ(ReadOne(tooLong, Max).text, "7");
  EXPECT_TRUE(testsupport::RaisesRuntimeError([&] { ReadOne(tooLong, Max); }, rtl::reLineTooLong));
  EXPECT_EQ(rtl::MaxLineLength, 2147483647);
}

}  // namespace
