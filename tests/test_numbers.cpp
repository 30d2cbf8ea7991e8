// Number text fields, rounding, runtime errors and floating-point faults.
#include <cfloat>
#include <iomanip>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "FloatFaults.h"
#include "TestSupport.h"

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
    rtl::Extended value;
    std::int32_t rounded;
  } const cases[] = {
      {2.5, 2},   {3.5, 4},     {-2.5, -2},  {-3.5, -4},
      {rtl::Extended(0.5) - 0x1p-60, 0},  {31415.926535, 31416},
      {2147483647.4, 2147483647}, {-2147483648.5, -2147483648},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::Round(c.value), c.rounded) << static_cast<double>(c.value);
}

TEST(RoundTest, RaisesRangeErrorOutside32Bits) {
  for (rtl::Extended value : {2147483647.5, -2147483649.0, 1e30})
    EXPECT_TRUE(testsupport::RaisesRuntimeError([value] { rtl::Round(value); }, rtl::reRangeError))
        << static_cast<double>(value);
  EXPECT_EQ(rtl::ErrorMessage(rtl::reRangeError), "Range check error");
}

TEST(TruncTest, DropsTheFractionTowardZero) {
  EXPECT_EQ(rtl::Trunc(rtl::Extended(40000) * rtl::Pi), 125663);
  EXPECT_EQ(rtl::Trunc(-1.9), -1);
  EXPECT_EQ(rtl::Trunc(2147483647.9), 2147483647);
  EXPECT_TRUE(testsupport::RaisesRuntimeError([] { rtl::Trunc(2147483648.0); }, rtl::reRangeError));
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

// The processor's own faults, in double and extended arithmetic alike.
// WebAssembly has none: there the extended type raises its faults itself
// (test_extended.cpp), and double arithmetic never faults.
#if LDBL_MANT_DIG == 64

using testsupport::FaultCase;
using testsupport::FaultCases;
using testsupport::NarrowingOverflow;

class FloatFaultTest : public testing::TestWithParam<FaultCase> {};

// Inside Protect the fault abandons the body and is raised as an exception;
// afterwards the faults are masked again and the next Protect works.
TEST_P(FloatFaultTest, IsRaisedInsideProtect) {
  const FaultCase& c = GetParam();
  rtl::InitWindowedProgram();
  for (int round = 0; round < 3; ++round) {
    bool finished = false;
    EXPECT_TRUE(testsupport::RaisesRuntimeError(
        [&] {
          rtl::Protect([&] {
            c.fault();
            finished = true;
          });
        },
        c.code))
        << "round " << round;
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
  testsupport::DivideByZero();
  EXPECT_TRUE(std::isinf(testsupport::Huge));
}

#endif

}  // namespace
