// The software extended type's arctangent in pairs of doubles against its
// 128-bit reference (Boost.Multiprecision, rounded once): the same bits on
// the edge cases and on a sample of random arguments. bench/arctan_check
// runs ten million.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "ArcTanArguments.h"
#include "rtl/SoftArcTan.h"
#include "rtl/SoftExtended.h"

namespace {

namespace mp = boost::multiprecision;
using rtl::SoftExtended;
using Wide = mp::number<mp::backends::cpp_bin_float<128, mp::backends::digit_base_2, void, std::int32_t>, mp::et_off>;
using Wider = mp::number<mp::backends::cpp_bin_float<256, mp::backends::digit_base_2, void, std::int32_t>, mp::et_off>;

testing::AssertionResult SameBits(const SoftExtended& fast, const SoftExtended& reference) {
  const bool same = fast.IsNan() || reference.IsNan()
                        ? fast.IsNan() && reference.IsNan()
                        : fast.Value() == reference.Value() && fast.Negative() == reference.Negative();
  if (same) return testing::AssertionSuccess();
  return testing::AssertionFailure() << fast.Value().str(25) << " instead of " << reference.Value().str(25);
}

rtl::TExtendedBits BitsOf(const SoftExtended& value) { return {value.Negative(), value.Exponent(), value.Mantissa()}; }

TEST(SoftArcTanTest, EdgeCasesGiveTheReferenceBits) {
  for (const arctanargs::TEdge& edge : arctanargs::EdgeCases())
    EXPECT_TRUE(SameBits(SoftExtended::ArcTan2(edge.Y, edge.X), SoftExtended::WideArcTan2(edge.Y, edge.X)))
        << edge.Name << ": atan2(" << edge.Y.Value().str(25) << ", " << edge.X.Value().str(25) << ")";
}

// Next to a midpoint the pairs cannot round, and the reference answers;
// near one they still can.
TEST(SoftArcTanTest, NextToAMidpointThePairsLeaveItToTheReference) {
  for (const arctanargs::TArgumentBits& next : arctanargs::NextToMidpoints) {
    const rtl::TExtendedBits q{false, next.Exponent, next.Mantissa};
    ASSERT_TRUE(rtl::InArcTanRange(q));
    EXPECT_FALSE(rtl::ArcTanNearest(q).has_value()) << std::hex << next.Mantissa;
  }
  for (const arctanargs::TArgumentBits& near : arctanargs::NearMidpoints)
    EXPECT_TRUE(rtl::ArcTanNearest({false, near.Exponent, near.Mantissa}).has_value()) << std::hex << near.Mantissa;
}

// At the reduction's steps k/16 the pair is the table's entry, which must
// be the pair nearest to atan(k/16).
TEST(SoftArcTanTest, StepsAreTheNearestPairs) {
  for (int k = 1; k <= 16; ++k) {
    const SoftExtended step = SoftExtended(k) / 16;
    const rtl::TDoubleDouble pair = rtl::ArcTanPair(BitsOf(step));
    const Wider exact = mp::atan(Wider(k) / 16);
    const double hi = exact.convert_to<double>();
    const double lo = Wider(exact - hi).convert_to<double>();
    EXPECT_EQ(pair.Hi, hi) << k;
    EXPECT_EQ(pair.Lo, lo) << k;
  }
}

TEST(SoftArcTanTest, RandomArgumentsGiveTheReferenceBits) {
  arctanargs::TRandomArguments arguments(20260101);
  int decided = 0;
  constexpr int Count = 100000;
  for (int k = 0; k < Count; ++k) {
    const SoftExtended q = arguments.Next();
    ASSERT_TRUE(SameBits(SoftExtended::ArcTan2(q, 1), SoftExtended::WideArcTan2(q, 1)))
        << k << ": atan(" << q.Value().str(25) << ")";
    if (!rtl::InArcTanRange(BitsOf(q))) continue;
    decided += rtl::ArcTanNearest(BitsOf(q)).has_value();
    // The pair keeps within its bound, on which the rounding relies.
    if (k % 16 == 0) {
      const rtl::TDoubleDouble pair = rtl::ArcTanPair(BitsOf(q));
      const Wide exact = mp::atan(Wide(q.Value()));
      EXPECT_LE(mp::abs(Wide(pair.Hi) + Wide(pair.Lo) - exact), mp::abs(exact) * rtl::ArcTanRelativeError)
          << k << ": atan(" << q.Value().str(25) << ")";
    }
  }
  // Most arguments lie in the pairs' range, and the pairs round them.
  EXPECT_GE(decided, Count * 9 / 10);
}

}  // namespace
