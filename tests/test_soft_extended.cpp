// The software extended type against the processor's 80-bit `long double`,
// operation by operation: the web build's numbers are only as right as this
// agreement. Random operands from a fixed seed, with the mantissas and
// exponent distances where rounding goes wrong most easily.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/Errors.h"
#include "rtl/SoftExtended.h"

static_assert(LDBL_MANT_DIG == 64, "compares with the x87's 80-bit type");

namespace {

using rtl::SoftExtended;

SoftExtended Soft(long double value) {
  if (std::isnan(value)) return SoftExtended(std::numeric_limits<double>::quiet_NaN());
  if (std::isinf(value) || value == 0) return SoftExtended(static_cast<double>(value));
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  return SoftExtended::FromBits(value < 0, exponent - 1, static_cast<std::uint64_t>(std::ldexp(fraction, 64)));
}

// Both the same value, bit for bit (NaNs only as NaN; zeros by value).
testing::AssertionResult Same(long double hardware, const SoftExtended& software) {
  const bool same = std::isnan(hardware)   ? software.IsNan()
                    : std::isinf(hardware) ? software.IsInfinite() && software.Negative() == (hardware < 0)
                    : hardware == 0        ? !software.IsNan() && software.Value() == 0
                                           : Soft(hardware).Value() == software.Value() &&
                                      software.Negative() == (hardware < 0);
  if (same) return testing::AssertionSuccess();
  char text[64];
  std::snprintf(text, sizeof text, "%La", hardware);
  return testing::AssertionFailure() << "hardware " << text << ", software " << std::hex << software.Mantissa()
                                     << std::dec << " × 2^" << software.Exponent() << " (sign "
                                     << software.Negative() << ")";
}

class Operands {
 public:
  explicit Operands(unsigned seed) : FRandom(seed) {}

  // Mantissas: all ones, a power of two, a few low bits, random.
  long double Next(int exponent) {
    std::uint64_t mantissa;
    switch (FRandom() % 6) {
      case 0: mantissa = std::uint64_t{1} << 63; break;
      case 1: mantissa = ~std::uint64_t{0}; break;
      case 2: mantissa = (std::uint64_t{1} << 63) | (FRandom() & 0xFF); break;
      default: mantissa = FRandom() | (std::uint64_t{1} << 63); break;
    }
    const long double value = std::ldexp(static_cast<long double>(mantissa), exponent - 63);
    return FRandom() & 1 ? -value : value;
  }
  int Exponent(int from, int to) { return from + static_cast<int>(FRandom() % static_cast<unsigned>(to - from + 1)); }

 private:
  std::mt19937_64 FRandom;
};

constexpr int Pairs = 200000;

TEST(SoftExtendedTest, ArithmeticMatchesTheHardware) {
  Operands random(20261216);
  for (int k = 0; k < Pairs; ++k) {
    // Exponents up to 70 apart: sums and differences round at every distance.
    const int e = random.Exponent(-200, 200);
    const long double a = random.Next(e), b = random.Next(e + random.Exponent(-70, 70));
    const SoftExtended sa = Soft(a), sb = Soft(b);
    ASSERT_TRUE(Same(a + b, sa + sb)) << k;
    ASSERT_TRUE(Same(a - b, sa - sb)) << k;
    ASSERT_TRUE(Same(a * b, sa * sb)) << k;
    ASSERT_TRUE(Same(a / b, sa / sb)) << k;
    ASSERT_TRUE(Same(std::sqrt(std::fabs(a)), sa.Abs().Sqrt())) << k;
    ASSERT_EQ(a < b, sa < sb) << k;
    ASSERT_EQ(a == b, sa == sb) << k;
  }
}

TEST(SoftExtendedTest, StoresAsDoubleAsTheHardwareDoes) {
  Operands random(7);
  for (int k = 0; k < Pairs; ++k) {
    // Around the whole range of doubles: subnormal results and overflow.
    const long double a = random.Next(random.Exponent(-1120, 1080));
    const double hardware = static_cast<double>(a), software = static_cast<double>(Soft(a));
    ASSERT_TRUE(hardware == software || (std::isnan(hardware) && std::isnan(software))) << k;
  }
}

TEST(SoftExtendedTest, RoundsToIntegersAsTheHardwareDoes) {
  Operands random(11);
  for (int k = 0; k < Pairs; ++k) {
    const long double a = random.Next(random.Exponent(-3, 66));
    ASSERT_TRUE(Same(std::nearbyint(a), Soft(a).RoundToEven())) << k;
    ASSERT_TRUE(Same(std::trunc(a), Soft(a).Truncated())) << k;
  }
  // Exact halves, ties to even.
  for (long double a = -40.5L; a < 40; a += 1)
    ASSERT_TRUE(Same(std::nearbyint(a), Soft(a).RoundToEven())) << static_cast<double>(a);
}

// The x87's arctangent is not correctly rounded; ours is. They may differ in
// the last bit of the extended value, rarely after rounding to a double.
TEST(SoftExtendedTest, ArcTangentWithinOneUnitOfTheHardware) {
  Operands random(3);
  int differentDoubles = 0;
  constexpr int Count = 20000;
  for (int k = 0; k < Count; ++k) {
    const long double q = random.Next(random.Exponent(-8, 8));
    const long double hardware = std::atan2(q, 1.0L);
    const SoftExtended software = SoftExtended::ArcTan2(Soft(q), 1);
    const long double unit = std::ldexp(1.0L, std::ilogb(hardware) - 63);
    const SoftExtended difference = software - Soft(hardware);
    ASSERT_TRUE(difference.Abs() <= Soft(unit)) << k;
    differentDoubles += static_cast<double>(hardware) != static_cast<double>(software);
  }
  EXPECT_LE(differentDoubles, Count / 1000);
}

// Which fault, if any, an operation raises while faults are unmasked.
int FaultOf(const std::function<void()>& operation) {
  try {
    rtl::Protect(operation);
  } catch (const rtl::ERuntimeError& error) {
    return error.Code();
  }
  return 0;
}

volatile long double HardwareSink = 0;
volatile double DoubleSink = 0;
SoftExtended SoftSink;

// Every pair of special and ordinary operands, in every operation: the same
// runtime error, or none, on both.
TEST(SoftExtendedTest, FaultsAsTheHardwareFaults) {
  rtl::InitWindowedProgram();
  const long double infinity = std::numeric_limits<long double>::infinity();
  const long double values[] = {0.0L,     -0.0L,   1.0L,    -3.0L, LDBL_MAX, -LDBL_MAX, LDBL_MIN,
                                1e300L,   1e-300L, infinity, -infinity, std::numeric_limits<long double>::quiet_NaN()};
  struct Operation {
    const char* name;
    std::function<long double(long double, long double)> hardware;
    std::function<SoftExtended(const SoftExtended&, const SoftExtended&)> software;
  } const operations[] = {
      {"+", [](long double a, long double b) { return a + b; }, [](auto& a, auto& b) { return a + b; }},
      {"-", [](long double a, long double b) { return a - b; }, [](auto& a, auto& b) { return a - b; }},
      {"*", [](long double a, long double b) { return a * b; }, [](auto& a, auto& b) { return a * b; }},
      {"/", [](long double a, long double b) { return a / b; }, [](auto& a, auto& b) { return a / b; }},
      {"sqrt", [](long double a, long double) { return std::sqrt(a); }, [](auto& a, auto&) { return a.Sqrt(); }},
      {"<", [](long double a, long double b) { return static_cast<long double>(a < b); },
       [](auto& a, auto& b) { return SoftExtended(a < b ? 1 : 0); }},
      {"==", [](long double a, long double b) { return static_cast<long double>(a == b); },
       [](auto& a, auto& b) { return SoftExtended(a == b ? 1 : 0); }},
  };
  for (const Operation& operation : operations) {
    for (long double a : values) {
      for (long double b : values) {
        const int hardware = FaultOf([&] { HardwareSink = operation.hardware(a, b); });
        const int software = FaultOf([&] { SoftSink = operation.software(Soft(a), Soft(b)); });
        EXPECT_EQ(hardware, software) << static_cast<double>(a) << " " << operation.name << " "
                                      << static_cast<double>(b);
      }
      // Stored as a double.
      const int hardware = FaultOf([&] { DoubleSink = static_cast<double>(a * 1e10L); });
      const int software = FaultOf([&] { DoubleSink = static_cast<double>(Soft(a) * 1e10); });
      EXPECT_EQ(hardware, software) << static_cast<double>(a) << " × 1e10 stored as a double";
    }
  }
}

}  // namespace
