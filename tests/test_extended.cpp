// The extended type as every build has it: the 80-bit format's rounding,
// its constants, and its faults as runtime errors. The same cases run on the
// processor's `long double` (where they state what the hardware does) and
// on the software type of the web build (where they hold it to that).
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/Errors.h"
#include "rtl/Extended.h"

namespace {

using rtl::Extended;

// A finite non-zero extended value as its parts: (-1)^negative × mantissa ×
// 2^(exponent - 63), the mantissa's leading bit set.
struct Bits {
  bool negative;
  int exponent;
  std::uint64_t mantissa;
  bool operator==(const Bits&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Bits& b) {
  return os << (b.negative ? "-" : "+") << "0x" << std::hex << b.mantissa << std::dec << " × 2^" << b.exponent;
}

// Only exact steps: halving and doubling in the normal range, and the
// conversions of 64-bit integers.
Bits BitsOf(Extended value) {
  Bits b{value < 0, 0, 0};
  if (b.negative) value = -value;
  while (value >= 2) {
    value = value / 2;
    ++b.exponent;
  }
  while (value < 1) {
    value = value * 2;
    --b.exponent;
  }
  b.mantissa = static_cast<std::uint64_t>(value * 9223372036854775808.0);
  return b;
}

Extended Make(const Bits& b) {
  Extended value = b.mantissa;
  for (int e = 63; e > b.exponent; --e) value = value / 2;
  for (int e = 63; e < b.exponent; ++e) value = value * 2;
  return b.negative ? -value : value;
}

constexpr std::uint64_t Leading = std::uint64_t{1} << 63;
const Bits One{false, 0, Leading};

TEST(ExtendedTest, ConstantsAreTheCorrectlyRoundedOnes) {
  EXPECT_EQ(BitsOf(rtl::Pi), (Bits{false, 1, 0xC90FDAA22168C235u}));
  EXPECT_EQ(BitsOf(rtl::PiHalf), (Bits{false, 0, 0xC90FDAA22168C235u}));
  EXPECT_EQ(BitsOf(rtl::ThreePiHalf), (Bits{false, 2, 0x96CBE3F9990E91A8u}));
  EXPECT_EQ(BitsOf(rtl::TwoPi), (Bits{false, 2, 0xC90FDAA22168C235u}));
}

struct ArithmeticCase {
  const char* name;
  std::function<Extended()> operation;
  Bits result;
};

void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }

class ExtendedArithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(ExtendedArithmetic, RoundsToNearestEvenIn64Bits) {
  EXPECT_EQ(BitsOf(GetParam().operation()), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendedArithmetic,
    testing::Values(
        ArithmeticCase{"OneThird", [] { return Extended(1) / 3; }, {false, -2, 0xAAAAAAAAAAAAAAABu}},
        ArithmeticCase{"TenSevenths", [] { return Extended(10) / 7; }, {false, 0, 0xB6DB6DB6DB6DB6DBu}},
        ArithmeticCase{"SquareRootOfTwo", [] { return rtl::Sqrt(2); }, {false, 0, 0xB504F333F9DE6484u}},
        // Half a unit of the last place: a tie, to the even neighbour.
        ArithmeticCase{"TieStaysEven", [] { return Make(One) + Make({false, -64, Leading}); }, One},
        ArithmeticCase{"TieGoesUpToEven",
                       [] { return Make({false, 0, Leading | 1}) + Make({false, -64, Leading}); },
                       {false, 0, Leading | 2}},
        // A doubles' sum is exact here, where a double would round.
        ArithmeticCase{"DoublesAddExactly", [] { return Extended(1.0) + 0x1p-60; }, {false, 0, Leading | 8}},
        ArithmeticCase{"Integers64Exactly", [] { return Extended(std::int64_t{-0x7FFFFFFFFFFFFFFF}); },
                       {true, 62, 0xFFFFFFFFFFFFFFFEu}},
        // A smaller number 65 places below the larger one lies between a
        // quarter and a half of its last place.
        ArithmeticCase{"DifferenceFarApartKeepsTheLarger",
                       [] { return Make({false, 0, 0x8A5CCD17D9ED2FA1u}) - Make({false, -65, 0xD5AB7F674826531Fu}); },
                       {false, 0, 0x8A5CCD17D9ED2FA1u}},
        ArithmeticCase{"SumOfOppositeSignsFarApart",
                       [] { return Make({true, 34, 0xD5AB7F674826531Fu}) + Make({false, -31, 0x8A5CCD17D9ED2FA1u}); },
                       {true, 34, 0xD5AB7F674826531Fu}},
        // Below a power of two the places are half as wide.
        ArithmeticCase{"DifferenceBelowAPowerOfTwo",
                       [] { return Make(One) - Make({false, -65, Leading | 1}); },
                       {false, -1, 0xFFFFFFFFFFFFFFFFu}},
        ArithmeticCase{"QuarterPlaceBelowAPowerOfTwoIsATie",
                       [] { return Make(One) - Make({false, -65, Leading}); }, One},
        ArithmeticCase{"ArcTangentOfOne", [] { return rtl::ArcTan2(1, 1); }, {false, -1, 0xC90FDAA22168C235u}},
        ArithmeticCase{"ArcTangentBelowOne", [] { return rtl::ArcTan2(Extended(1) / 3, 1); },
                       {false, -2, 0xA4BC7D1934F70924u}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtendedTest, StoredAsDoubleRoundsToNearestEven) {
  // Extended values between two doubles: at, above and below the midpoint.
  EXPECT_EQ(static_cast<double>(Make({false, 0, Leading | 0x400})), 1.0);
  EXPECT_EQ(static_cast<double>(Make({false, 0, Leading | 0xC00})), 1.0 + 0x1p-51);
  EXPECT_EQ(static_cast<double>(Make({false, 0, Leading | 0x401})), 1.0 + 0x1p-52);
  EXPECT_EQ(static_cast<double>(Make({false, 0, Leading | 0x3FF})), 1.0);
  EXPECT_EQ(static_cast<double>(-Make({false, 0, Leading | 0x401})), -1.0 - 0x1p-52);
}

TEST(ExtendedTest, RoundingToIntegers) {
  struct {
    Extended value, even, truncated;
  } const cases[] = {
      {2.5, 2, 2},     {3.5, 4, 3},      {-2.5, -2, -2},       {-3.5, -4, -3},
      {0.75, 1, 0},    {-0.75, -1, 0},   {2147483647.5, 2147483648.0, 2147483647},
      {Extended(0.5) - 0x1p-60, 0, 0},   {Extended(0.5) + 0x1p-60, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(rtl::RoundToEven(c.value) == c.even) << static_cast<double>(c.value);
    EXPECT_TRUE(rtl::Truncated(c.value) == c.truncated) << static_cast<double>(c.value);
  }
}

// Values the optimiser cannot see through, so every fault happens at run
// time and in the extended type.
struct Operands {
  Extended zero = 0, one = 1, big = 1e300, largest = 0;
  Operands() {
    // The largest power of two of the format, built from exact doublings.
    largest = 1;
    for (int e = 0; e < 16383; ++e) largest = largest * 2;
  }
};

struct FaultCase {
  const char* name;
  std::function<void(const Operands&)> operation;
  int code;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

volatile double Sink = 0;
volatile bool SinkFlag = false;

const FaultCase FaultCases[] = {
    {"DivisionByZero", [](const Operands& o) { Sink = static_cast<double>(o.one / o.zero); }, rtl::reZeroDivide},
    {"NegativeByZero", [](const Operands& o) { Sink = static_cast<double>(-o.one / o.zero); }, rtl::reZeroDivide},
    {"ZeroByZero", [](const Operands& o) { Sink = static_cast<double>(o.zero / o.zero); }, rtl::reInvalidOp},
#ifndef _WIN32
    // mingw's sqrtl answers a negative value with a NaN of its own, before
    // the processor's square root could fault. The programs never take one.
    {"RootOfNegative", [](const Operands& o) { Sink = static_cast<double>(rtl::Sqrt(-o.one)); }, rtl::reInvalidOp},
#endif
    {"ProductOverflows", [](const Operands& o) { Sink = static_cast<double>(o.largest * 2); }, rtl::reOverflow},
    {"SumOverflows", [](const Operands& o) { Sink = static_cast<double>(o.largest + o.largest); }, rtl::reOverflow},
    {"QuotientOverflows", [](const Operands& o) { Sink = static_cast<double>(o.largest / 0.5); }, rtl::reOverflow},
    // Fine in the extended type, too large for a double.
    {"StoreAsDoubleOverflows", [](const Operands& o) { Sink = static_cast<double>(o.big * o.big); }, rtl::reOverflow},
};

class ExtendedFaults : public testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override { rtl::InitWindowedProgram(); }
};

// While the faults are unmasked (inside Protect, and all through a console
// program) each is a runtime error, and the next operation works again.
TEST_P(ExtendedFaults, RaiseTheirRuntimeErrorWhileUnmasked) {
  const FaultCase& c = GetParam();
  const Operands o;
  for (int round = 0; round < 2; ++round)
    EXPECT_TRUE(testsupport::RaisesRuntimeError([&] { rtl::Protect([&] { c.operation(o); }); }, c.code))
        << "round " << round;
  EXPECT_NO_THROW(rtl::Protect([&] { Sink = static_cast<double>(o.one / 3); }));
}

// Masked, they give the infinity or NaN of IEEE arithmetic.
TEST_P(ExtendedFaults, GiveInfinityOrNanWhileMasked) {
  const FaultCase& c = GetParam();
  const Operands o;
  EXPECT_NO_THROW(c.operation(o));
  EXPECT_FALSE(Sink - Sink == 0) << Sink;  // not finite
}

INSTANTIATE_TEST_SUITE_P(Operations, ExtendedFaults, testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A NaN or an infinity made while the faults were masked: arithmetic on it
// is quiet, an infinity less itself and an ordering with a NaN are invalid;
// equality never faults.
TEST(ExtendedTest, NanAndInfinityOperands) {
  rtl::InitWindowedProgram();
  const Operands o;
  const Extended infinity = o.one / o.zero;
  const Extended nan = o.zero / o.zero;
  auto code = [](const std::function<void()>& body) {
    try {
      rtl::Protect(body);
    } catch (const rtl::ERuntimeError& error) {
      return error.Code();
    }
    return 0;
  };
  EXPECT_EQ(code([&] { Sink = static_cast<double>(nan + 1); }), 0);
  EXPECT_EQ(code([&] { Sink = static_cast<double>(infinity * 2); }), 0);
  EXPECT_EQ(code([&] { Sink = static_cast<double>(o.one / infinity); }), 0);
  EXPECT_EQ(code([&] { SinkFlag = nan == nan; }), 0);
  EXPECT_FALSE(SinkFlag);
  EXPECT_EQ(code([&] { Sink = static_cast<double>(infinity - infinity); }), rtl::reInvalidOp);
  EXPECT_EQ(code([&] { Sink = static_cast<double>(infinity * o.zero); }), rtl::reInvalidOp);
  EXPECT_EQ(code([&] { SinkFlag = nan < o.one; }), rtl::reInvalidOp);
  EXPECT_EQ(code([&] { SinkFlag = o.one >= nan; }), rtl::reInvalidOp);
}

}  // namespace
