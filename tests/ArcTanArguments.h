// The arguments the software type's arctangent is held against its 128-bit
// reference on: the unit test takes a sample, bench/arctan_check ten
// million. The programs take arctangents of quotients y/x of doubles with
// |y| ≤ |x|, so nearly all arguments lie in [-1, 1]; the edge cases reach
// beyond, where the reference answers alone.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "rtl/SoftExtended.h"

namespace arctanargs {

using rtl::SoftExtended;

struct TEdge {
  const char* Name;
  SoftExtended Y;
  SoftExtended X;
};

// Arguments q = m · 2^(E - 63) whose arctangent lies next to a midpoint of
// two 80-bit neighbours. For E = -32 and -31, atan(q) = q - q^3/3 + ...,
// and the m nearest 2^63 · cbrt(3 (n + 1/2) · 2^(-2E - 126)) make q^3/3 come
// to n + 1/2 units in the last place of q, to within 2^-58 of a unit. No
// pair of doubles can round these: they test that the reference's answer is
// taken.
struct TArgumentBits {
  int Exponent;
  std::uint64_t Mantissa;
};
inline constexpr TArgumentBits NextToMidpoints[] = {
    {-32, 0xB89BA24891F7B2E7u}, {-31, 0xA7BA3A1CD9A453B2u}, {-31, 0xC6DCE5BA88F4ED26u},
    {-31, 0xDE773875F3F64ABEu}, {-31, 0xF1E7A3B2A15E829Au},
};

// Arguments between 2^-8 and 1 whose arctangent lies within 2^-24 of a unit
// from a midpoint, from a search among random ones: the pairs round them,
// by bits far below the last.
inline constexpr TArgumentBits NearMidpoints[] = {
    {-1, 0xDA6B1E9E0A94B261u}, {-1, 0xDC6BD5EF2D8E1172u}, {-2, 0xE89B1825CF466E13u}, {-2, 0x9DC7219C844B7F17u},
    {-3, 0xDB41E5C0F17C6F45u}, {-4, 0xEE44FF6A7127D955u}, {-7, 0xA7C46D7817D99C82u}, {-8, 0xBF9FE13A1100E28Du},
};

inline std::vector<TEdge> EdgeCases() {
  const double infinity = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto bits = [](bool negative, int exponent, std::uint64_t mantissa) {
    return SoftExtended::FromBits(negative, exponent, mantissa);
  };
  constexpr std::uint64_t One = std::uint64_t{1} << 63, AllOnes = ~std::uint64_t{0};
  std::vector<TEdge> cases = {
      {"zero", 0.0, 1},
      {"minus zero", -0.0, 1},
      {"smallest normal", bits(false, -16382, One), 1},
      {"minus smallest normal", bits(true, -16382, One), 1},
      {"below the pairs' range", bits(false, -1001, AllOnes), 1},
      {"least in the pairs' range", bits(false, -1000, One), 1},
      {"minus least in the pairs' range", bits(true, -1000, One), 1},
      {"tiny", bits(false, -500, 0xB504F333F9DE6484u), 1},
      {"small", bits(false, -40, 0xC90FDAA22168C235u), 1},
      {"a unit below a 32nd", bits(false, -6, AllOnes), 1},
      {"a 32nd, midway to the first step", bits(false, -5, One), 1},
      {"a unit above a 32nd", bits(false, -5, One + 1), 1},
      {"the first step", bits(false, -4, One), 1},
      {"half less a unit", bits(false, -2, AllOnes), 1},
      {"half", 0.5, 1},
      {"minus half", -0.5, 1},
      {"midway between steps", bits(false, -1, 0x9800000000000000u), 1},
      {"a unit above midway between steps", bits(false, -1, 0x9800000000000001u), 1},
      {"one less a unit", bits(false, -1, AllOnes), 1},
      {"minus one less a unit", bits(true, -1, AllOnes), 1},
      {"one", 1.0, 1},
      {"minus one", -1.0, 1},
      {"one and a unit", bits(false, 0, One + 1), 1},
      {"two", 2.0, 1},
      {"huge", 1e300, 1},
      {"minus largest", bits(true, 16383, AllOnes), 1},
      {"infinity", infinity, 1},
      {"minus infinity", -infinity, 1},
      {"NaN", nan, 1},
      {"over minus one", 1.0, -1.0},
      {"minus zero over minus one", -0.0, -1.0},
      {"one over zero", 1.0, 0.0},
      {"over two", 0.75, 2.0},
      {"a third", SoftExtended(1) / 3, 1},
      {"a quotient of doubles", SoftExtended(0.1) / 0.7, 1},
  };
  for (const TArgumentBits& next : NextToMidpoints) {
    cases.push_back({"next to a midpoint", bits(false, next.Exponent, next.Mantissa), 1});
    cases.push_back({"minus next to a midpoint", bits(true, next.Exponent, next.Mantissa), 1});
  }
  for (const TArgumentBits& near : NearMidpoints) {
    cases.push_back({"near a midpoint", bits(false, near.Exponent, near.Mantissa), 1});
    cases.push_back({"minus near a midpoint", bits(true, near.Exponent, near.Mantissa), 1});
  }
  return cases;
}

// Random arguments from a seed, in turn from five kinds: uniform in
// [-1, 1] to the last bit; uniform in the exponent down to 2^-70; quotients
// of doubles as the programs form them; next to the 32nds (the reduction's
// steps k/16, the midpoints between them, and 1); tiny, down to below the
// pairs' range.
class TRandomArguments {
 public:
  explicit TRandomArguments(std::uint64_t seed) : FRandom(seed) {}

  SoftExtended Next() {
    const bool negative = FRandom() & 1;
    switch (FKind++ % 5) {
      case 0: return SoftExtended::FromBits(negative, -1 - std::countl_zero(FRandom() | 1), AnyMantissa());
      case 1: return SoftExtended::FromBits(negative, -1 - static_cast<int>(FRandom() % 70), AnyMantissa());
      case 2: {
        const double a = Double(), b = Double();
        return std::abs(a) <= std::abs(b) ? SoftExtended(a) / b : SoftExtended(b) / a;
      }
      case 3: {
        const SoftExtended step = SoftExtended(static_cast<int>(1 + FRandom() % 32)) / 32;
        const SoftExtended units = SoftExtended(static_cast<int>(FRandom() % 2001) - 1000);
        const SoftExtended near = step + units * SoftExtended::FromBits(false, step.Exponent() - 63, One);
        return negative ? -near : near;
      }
      default: return SoftExtended::FromBits(negative, -70 - static_cast<int>(FRandom() % 1031), AnyMantissa());
    }
  }

 private:
  static constexpr std::uint64_t One = std::uint64_t{1} << 63;

  // Now and then all ones or a power of two, where rounding goes wrong most
  // easily.
  std::uint64_t AnyMantissa() {
    switch (FRandom() % 16) {
      case 0: return One;
      case 1: return ~std::uint64_t{0};
      default: return FRandom() | One;
    }
  }

  // A double of either sign between 2^-10 and 2^10, as the programs' lengths.
  double Double() {
    const double magnitude = std::ldexp(static_cast<double>(FRandom() >> 11 | std::uint64_t{1} << 52),
                                        static_cast<int>(FRandom() % 21) - 62);
    return FRandom() & 1 ? -magnitude : magnitude;
  }

  std::mt19937_64 FRandom;
  unsigned FKind = 0;
};

}  // namespace arctanargs
