// The finder's whole run on string streams: the dialogue, the search trace
// and the result, byte for byte.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "FinderRun.h"
#include "TestSupport.h"
#include "rtl/Errors.h"

namespace {

// Every digit of the trace depends on the extended-precision evaluation and
// on each rounding to double between steps: a lost rounding or a fused
// multiply-add changes some of them.
const std::string WorkedExampleTrace =
    " 2.50000292304204E+0002  5.00000584608407E+0001\r\n"
    " 2.18334861850394E+0002 : -2.43074736511333E+0003\r\n"
    " 5.00000584608407E+0001  2.18334861850394E+0002\r\n"
    " 2.04163041807718E+0002 : -5.93095529317745E+0002\r\n"
    " 5.00000584608407E+0001  2.04163041807718E+0002\r\n"
    " 2.00781016539482E+0002 : -1.12527083237220E+0002\r\n"
    " 5.00000584608407E+0001  2.00781016539482E+0002\r\n"
    " 2.00142069313380E+0002 : -2.00960772876233E+0001\r\n"
    " 5.00000584608407E+0001  2.00142069313380E+0002\r\n"
    " 2.00028047149550E+0002 : -3.54786242267346E+0000\r\n"
    " 5.00000584608407E+0001  2.00028047149550E+0002\r\n"
    " 2.00007919804630E+0002 : -6.25070301663072E-0001\r\n"
    " 5.00000584608407E+0001  2.00007919804630E+0002\r\n"
    " 2.00004373808009E+0002 : -1.10086284740646E-0001\r\n"
    " 5.00000584608407E+0001  2.00004373808009E+0002\r\n"
    " 2.00003749295907E+0002 : -1.93869626009473E-0002\r\n"
    " 5.00000584608407E+0001  2.00003749295907E+0002\r\n"
    " 2.00003639315050E+0002 : -3.41414085778524E-0003\r\n"
    " 5.00000584608407E+0001  2.00003639315050E+0002\r\n"
    " 2.00003619946875E+0002 : -6.01246048063331E-0004\r\n"
    " 5.00000584608407E+0001  2.00003619946875E+0002\r\n"
    " 2.00003616536049E+0002 : -1.05882179013861E-0004\r\n"
    " 5.00000584608407E+0001  2.00003616536049E+0002\r\n"
    " 2.00003615935387E+0002 : -1.86463403224479E-0005\r\n"
    " 5.00000584608407E+0001  2.00003615935387E+0002\r\n"
    " 2.00003615829608E+0002 : -3.28369787894189E-0006\r\n"
    " 5.00000584608407E+0001  2.00003615829608E+0002\r\n"
    " 2.00003615810980E+0002 : -5.78279468754772E-0007\r\n"
    " 5.00000584608407E+0001  2.00003615810980E+0002\r\n"
    " 2.00003615807699E+0002 : -1.01833393273409E-0007\r\n"
    " 5.00000584608407E+0001  2.00003615807699E+0002\r\n"
    " 2.00003615807121E+0002 : -1.79334165295586E-0008\r\n";

// The number is the left one in the trace's last line, so the two constants have to change
// together. It stands apart from the trace because each successful case joins prompts, trace and
// result itself.
const std::string WorkedExampleResult = "End result d =  2.00003615807121E+0002\r\n";

// The cases fill this by position, so the order of the fields matters. The texts are std::string
// because many are joined from temporaries, which a plain pointer would outlive.
struct RunCase {
  // Becomes the end of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  std::string input;
  // Lines end in CR LF here whatever line ends the input uses. For a run that fails it holds what
  // was written up to then, such as "A2 := " for empty input.
  std::string output;
  // 0 when the search reaches its result, even if the input ends in a pause; the runtime error's
  // code when the input ends at a prompt.
  int code;
};

// GoogleTest finds this by argument type and shows the name in its messages instead of the
// struct's raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class FinderRun : public testing::TestWithParam<RunCase> {};

TEST_P(FinderRun, WritesTheWholeTranscript) {
  const RunCase& c = GetParam();
  // No case expects -1, so a run that failed to set the code would not pass by accident.
  int code = -1;
  EXPECT_EQ(FinderTranscript(c.input, code), c.output);
  EXPECT_EQ(code, c.code);
}

// Typed answers are not echoed, so accepted prompts follow each other on one line. A refused
// answer breaks that line, which is why DeadEndsRefused spells out its own dialogue.
const std::string Dialogue = "A2 := A1 := AO := OK\r\n";

// The 40 Enters outnumber the 16 steps of the trace, so that case also covers input left over at
// the end. In WorkedExampleLoneCr the first of the three closing CRs ends the answer 4974 and two
// remain for pauses.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FinderRun,
    testing::Values(
        // Input ends before the first pause: the search runs through.
        RunCase{"WorkedExample", "70686\n31416\n4974\n", Dialogue + WorkedExampleTrace + WorkedExampleResult, 0},
        RunCase{"WorkedExampleWithEnters", "70686\n31416\n4974\n" + std::string(40, '\n'),
                Dialogue + WorkedExampleTrace + WorkedExampleResult, 0},
        RunCase{"WorkedExampleCrLf", "70686\r\n31416\r\n4974\r\n\r\n\r\n",
                Dialogue + WorkedExampleTrace + WorkedExampleResult, 0},
        RunCase{"WorkedExampleLoneCr", "70686\r31416\r4974\r\r\r",
                Dialogue + WorkedExampleTrace + WorkedExampleResult, 0},
        // Pause lines of any length are dropped without being judged.
        RunCase{"LongPauseLines", "70686\n31416\n4974\n" + std::string(300000, 'x') + "\n" +
                                      std::string(300000, '7'),
                Dialogue + WorkedExampleTrace + WorkedExampleResult, 0},
        RunCase{"DeadEndsRefused", "2\n70686\n1\n31416\n4974\n",
                "A2 := 2 < A2 < 125663\r\nA2 := A1 := 1 < A1 < 70686\r\nA1 := AO := OK\r\n" +
                    WorkedExampleTrace + WorkedExampleResult,
                0},
        RunCase{"EndOfInputAtFirstPrompt", "", "A2 := ", rtl::reReadPastEnd},
        RunCase{"EndOfInputAtLaterPrompt", "70686\n1\n", "A2 := A1 := 1 < A1 < 70686\r\nA1 := ",
                rtl::reReadPastEnd}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
