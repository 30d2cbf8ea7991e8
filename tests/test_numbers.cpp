// Number text fields, rounding, runtime errors and floating-point faults.
#include <cfloat>
#include <iomanip>
#include <cmath>
#include <limits>
#include <regex>
#include <unistd.h>

#include <gtest/gtest.h>

#include "rtl/Errors.h"
#include "rtl/Numbers.h"

namespace {

struct RealCase {
  double value;
  const char* field;
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << std::setprecision(17) << c.value; }

// Expected digits come from the exact decimal expansion of each double.
const RealCase RealCases[] = {
    {0.0, " 0.00000000000000E+0000"},
    {-0.0, " 0.00000000000000E+0000"},
    {1.0, " 1.00000000000000E+0000"},
    {-2.5, "-2.50000000000000E+0000"},
    {250.0, " 2.50000000000000E+0002"},
    {0.1, " 1.00000000000000E-0001"},
    // Exact ties are rounded away from zero, not to even.
    {1234567890123445.0, " 1.23456789012345E+0015"},
    {-1234567890123445.0, "-1.23456789012345E+0015"},
    {1234567890123435.0, " 1.23456789012344E+0015"},
    // Seventeen correctly rounded digits end in 50 here, but the exact values
    // lie below and above the half.
    {9.883447461352235, " 9.88344746135223E+0000"},
    {2.421072493769445, " 2.42107249376944E+0000"},
    {6.301020321842965, " 6.30102032184297E+0000"},
    // A carry past the first digit raises the exponent.
    {999999999999999.5, " 1.00000000000000E+0015"},
    {-9.999999999999999, "-1.00000000000000E+0001"},
    {1e-8, " 1.00000000000000E-0008"},
    {-1.7933416529558e-8, "-1.79334165295580E-0008"},
    {DBL_MAX, " 1.79769313486232E+0308"},
    {DBL_TRUE_MIN, " 4.94065645841247E-0324"},
    {std::numeric_limits<double>::quiet_NaN(), "                    Nan"},
    {std::numeric_limits<double>::infinity(), "                   +Inf"},
    {-std::numeric_limits<double>::infinity(), "                   -Inf"},
};

class RealFieldTest : public testing::TestWithParam<RealCase> {};

TEST_P(RealFieldTest, WritesFifteenDigitsInTwentyThreeCharacters) {
  const RealCase& c = GetParam();
  std::string field = rtl::RealField(c.value);
  EXPECT_EQ(field, c.field) << "value " << c.value;
  EXPECT_EQ(field.size(), 23u);
}

INSTANTIATE_TEST_SUITE_P(Values, RealFieldTest, testing::ValuesIn(RealCases));

TEST(IntFieldTest, RightAlignsAndNeverCuts) {
  struct {
    std::int64_t value;
    int width;
    const char* field;
  } const cases[] = {
      {0, 7, "      0"},        {-5, 7, "     -5"},    {70686, 7, "  70686"},
      {1234567, 7, "1234567"},  {12345678, 7, "12345678"}, {-1234567, 7, "-1234567"},
      {125663, 0, "125663"},    {-2147483648LL, 0, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::IntField(c.value, c.width), c.field) << c.value;
}

TEST(RoundTest, TiesGoToEven) {
  struct {
    long double value;
    std::int32_t rounded;
  } const cases[] = {
      {2.5L, 2},   {3.5L, 4},     {-2.5L, -2},  {-3.5L, -4},
      {0.49999999999999999L, 0},  {31415.926535L, 31416},
      {2147483647.4L, 2147483647}, {-2147483648.5L, -2147483648},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::Round(c.value), c.rounded) << static_cast<double>(c.value);
}

TEST(RoundTest, RaisesRangeErrorOutside32Bits) {
  for (long double value : {2147483647.5L, -2147483649.0L, 1e30L}) {
    try {
      rtl::Round(value);
      ADD_FAILURE() << "no error for " << static_cast<double>(value);
    } catch (const rtl::ERuntimeError& error) {
      EXPECT_EQ(error.Code(), rtl::reRangeError);
      EXPECT_STREQ(error.what(), "Range check error");
    }
  }
}

TEST(TruncTest, DropsTheFractionTowardZero) {
  EXPECT_EQ(rtl::Trunc(40000.0L * rtl::Pi), 125663);
  EXPECT_EQ(rtl::Trunc(-1.9L), -1);
  EXPECT_EQ(rtl::Trunc(2147483647.9L), 2147483647);
  EXPECT_THROW(rtl::Trunc(2147483648.0L), rtl::ERuntimeError);
}

TEST(ErrorTextTest, LineAndMessages) {
  EXPECT_EQ(rtl::ErrorLine(100, 0x4AA5), "Runtime error 100 at 00004AA5");
  EXPECT_EQ(rtl::ErrorLine(5, 0xDEADBEEF), "Runtime error   5 at DEADBEEF");
  EXPECT_EQ(rtl::ErrorLine(32, 0), "Runtime error  32 at 00000000");
  struct {
    int code;
    const char* message;
  } const cases[] = {
      // The system's own numbers are in test_numbers_posix.cpp and
      // test_numbers_win32.cpp.
      {100, "I/O error 100"},
      {200, "Floating point division by zero"},
      {201, "Range check error"},
      {205, "Floating point overflow"},
      {207, "Invalid floating point operation"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::ErrorMessage(c.code), c.message);
}

// Operations kept opaque to the optimiser, so the faults happen at run time.
volatile double Zero = 0.0;
volatile double Huge = DBL_MAX;
volatile long double HugeExt = 0;
volatile long double BigExt = 1e300L;

void DivideByZero() { Huge = 1.0 / Zero; }
void InvalidOperation() { Huge = Zero / Zero; }
// Each starts from its largest value: a masked run before leaves infinity or
// NaN behind, which would no longer overflow.
void DoubleOverflow() {
  Huge = DBL_MAX;
  Huge = Huge * 2.0;
}
void ExtendedOverflow() {
  HugeExt = LDBL_MAX;
  HugeExt = HugeExt * 2.0L;
}
// The store of an extended value too large for a double overflows.
void NarrowingOverflow() { Huge = static_cast<double>(BigExt * BigExt); }
void ExtendedZeroDivide() { HugeExt = 1.0L / static_cast<long double>(Zero); }

struct FaultCase {
  const char* name;
  void (*fault)();
  int code;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase FaultCases[] = {
    {"DivideByZero", DivideByZero, rtl::reZeroDivide},
    {"InvalidOperation", InvalidOperation, rtl::reInvalidOp},
    {"DoubleOverflow", DoubleOverflow, rtl::reOverflow},
    {"ExtendedOverflow", ExtendedOverflow, rtl::reOverflow},
    {"NarrowingOverflow", NarrowingOverflow, rtl::reOverflow},
    {"ExtendedZeroDivide", ExtendedZeroDivide, rtl::reZeroDivide},
};

class FloatFaultTest : public testing::TestWithParam<FaultCase> {};

// The whole of standard error is the one error line. A matcher, because the
// death tests' own regular expressions are too simple on Windows. GoogleTest
// reads the captured stream there in text mode, which drops the CR; the
// end-to-end tests check the line's bytes on both systems.
class IsErrorLine : public testing::MatcherInterface<const std::string&> {
 public:
  explicit IsErrorLine(int code) : FPattern("Runtime error " + std::to_string(code) + " at [0-9A-F]{8}\r?\n") {}
  bool MatchAndExplain(const std::string& text, testing::MatchResultListener*) const override {
    return std::regex_match(text, std::regex(FPattern));
  }
  void DescribeTo(std::ostream* os) const override { *os << "is the line " << FPattern; }

 private:
  std::string FPattern;
};

// A console program ends with the error line and the error number; with its
// standard output closed the line goes to standard error.
TEST_P(FloatFaultTest, EndsAConsoleProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const FaultCase& c = GetParam();
  EXPECT_EXIT(
      {
        close(STDOUT_FILENO);
        rtl::InitConsoleProgram();
        c.fault();
        rtl::MaskFloatFaults();
      },
      testing::ExitedWithCode(c.code), testing::MakeMatcher(new IsErrorLine(c.code)));
}

// Inside Protect the fault abandons the body and is raised as an exception;
// afterwards the faults are masked again and the next Protect works.
TEST_P(FloatFaultTest, IsRaisedInsideProtect) {
  const FaultCase& c = GetParam();
  rtl::InitWindowedProgram();
  for (int round = 0; round < 3; ++round) {
    bool finished = false;
    try {
      rtl::Protect([&] {
        c.fault();
        finished = true;
      });
      ADD_FAILURE() << "no error in round " << round;
    } catch (const rtl::ERuntimeError& error) {
      EXPECT_EQ(error.Code(), c.code);
      EXPECT_EQ(error.what(), rtl::ErrorMessage(c.code));
    }
    // A narrowing store faults only at the next x87 instruction, which may
    // come after the body's last statement: that is still inside Protect.
    if (c.fault != NarrowingOverflow) {
      EXPECT_FALSE(finished);
    }
  }
  c.fault();  // masked now: no signal
  SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Faults, FloatFaultTest, testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProtectTest, PassesOtherExceptionsAndMasksAgain) {
  rtl::InitWindowedProgram();
  EXPECT_THROW(rtl::Protect([] { throw std::logic_error("x"); }), std::logic_error);
  EXPECT_NO_THROW(rtl::Protect([] {}));
  DivideByZero();
  EXPECT_TRUE(std::isinf(Huge));
}

}  // namespace
