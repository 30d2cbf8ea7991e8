// Holds the software extended type's arctangent (pairs of doubles, rounded
// once) against its 128-bit reference, bit for bit, on COUNT random
// arguments of tests/ArcTanArguments.h and on its edge cases; says how many
// the pairs left to the reference, the largest error of a pair, and, where
// `long double` is the 80-bit type, how often the x87's atan2l differs from
// both; and times a call of each. Not a test of `make test`: ten million
// arguments take minutes, nearly all of them in the reference. Exits with 1
// when any argument gives other bits.
//
// usage: arctan_check [COUNT [SEED]]   (10000000 and 1 by default)
#include <cfloat>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ArcTanArguments.h"
#include "rtl/SoftArcTan.h"
#include "rtl/SoftExtended.h"

namespace {

namespace mp = boost::multiprecision;
using rtl::SoftExtended;
using Clock = std::chrono::steady_clock;
using Wide = mp::number<mp::backends::cpp_bin_float<128, mp::backends::digit_base_2, void, std::int32_t>, mp::et_off>;

bool SameBits(const SoftExtended& a, const SoftExtended& b) {
  if (a.IsNan() || b.IsNan()) return a.IsNan() && b.IsNan();
  return a.Value() == b.Value() && a.Negative() == b.Negative();
}

rtl::TExtendedBits BitsOf(const SoftExtended& value) { return {value.Negative(), value.Exponent(), value.Mantissa()}; }

bool InPairsRange(const SoftExtended& y) {
  return !y.IsNan() && !y.IsInfinite() && y.Value() != 0 && rtl::InArcTanRange(BitsOf(y));
}

#if LDBL_MANT_DIG == 64
long double Hardware(const SoftExtended& value) {
  if (value.IsNan() || value.IsInfinite() || value.Value() == 0) return static_cast<double>(value);
  const long double magnitude = std::ldexp(static_cast<long double>(value.Mantissa()), value.Exponent() - 63);
  return value.Negative() ? -magnitude : magnitude;
}
#endif

struct TTally {
  long Arguments = 0;
  long Same = 0;
  long InRange = 0;
  long Undecided = 0;
  double LargestError = 0;  // relative to the arctangent
  double PairSeconds = 0;
  double ReferenceSeconds = 0;
  long Timed = 0;
  long HardwareDiffers = 0;
  long HardwareDoubleDiffers = 0;
  double HardwareSeconds = 0;
};

void Check(const std::vector<SoftExtended>& ys, const std::vector<SoftExtended>& xs, bool edge, TTally& tally) {
  const std::size_t n = ys.size();
  std::vector<SoftExtended> fast(n), reference(n);
  // Only arguments in the pairs' range are timed: the others go to the
  // reference in both.
  std::vector<std::size_t> timed;
  for (std::size_t k = 0; k < n; ++k)
    if (xs[k].Value() == 1 && InPairsRange(ys[k])) timed.push_back(k);

  Clock::time_point start = Clock::now();
  for (std::size_t k : timed) fast[k] = SoftExtended::ArcTan2(ys[k], xs[k]);
  tally.PairSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  start = Clock::now();
  for (std::size_t k : timed) reference[k] = SoftExtended::WideArcTan2(ys[k], xs[k]);
  tally.ReferenceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  tally.Timed += static_cast<long>(timed.size());
#if LDBL_MANT_DIG == 64
  std::vector<long double> hardware(n);
  start = Clock::now();
  for (std::size_t k : timed) hardware[k] = std::atan2(Hardware(ys[k]), 1.0L);
  tally.HardwareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
#endif

  for (std::size_t k = 0; k < n; ++k) {
    const bool inRange = xs[k].Value() == 1 && InPairsRange(ys[k]);
    if (!inRange) {
      fast[k] = SoftExtended::ArcTan2(ys[k], xs[k]);
      reference[k] = SoftExtended::WideArcTan2(ys[k], xs[k]);
    }
    ++tally.Arguments;
    if (SameBits(fast[k], reference[k])) {
      ++tally.Same;
    } else {
      std::printf("differs: atan2(%s, %s): %s instead of %s\n", ys[k].Value().str(25).c_str(),
                  xs[k].Value().str(25).c_str(), fast[k].Value().str(25).c_str(), reference[k].Value().str(25).c_str());
    }
    if (!inRange) continue;
    ++tally.InRange;
    const rtl::TExtendedBits q = BitsOf(ys[k]);
    if (!rtl::ArcTanNearest(q)) ++tally.Undecided;
    // The pair's error against the wider value, on a sample.
    if (edge || k % 16 == 0) {
      const rtl::TDoubleDouble pair = rtl::ArcTanPair(q);
      const Wide exact = mp::atan(Wide(ys[k].Value()));
      const Wide error = mp::abs((Wide(pair.Hi) + Wide(pair.Lo) - exact) / exact);
      tally.LargestError = std::max(tally.LargestError, error.convert_to<double>());
    }
#if LDBL_MANT_DIG == 64
    if (!edge) {
      const SoftExtended& ours = reference[k];
      const long double theirs = hardware[k];
      tally.HardwareDiffers += Hardware(ours) != theirs;
      tally.HardwareDoubleDiffers += static_cast<double>(ours) != static_cast<double>(theirs);
    }
#endif
  }
}

}  // namespace

int main(int argc, char** argv) {
  long count = 10000000;
  unsigned long long seed = 1;
  if (argc > 3 || (argc > 1 && (count = std::atol(argv[1])) < 1) ||
      (argc > 2 && (seed = std::strtoull(argv[2], nullptr, 10)) == 0)) {
    std::fputs("usage: arctan_check [COUNT [SEED]]   (10000000 and 1 by default)\n", stderr);
    return 2;
  }
  TTally edges, random;
  {
    std::vector<SoftExtended> ys, xs;
    for (const arctanargs::TEdge& edge : arctanargs::EdgeCases()) {
      ys.push_back(edge.Y);
      xs.push_back(edge.X);
    }
    Check(ys, xs, true, edges);
  }
  arctanargs::TRandomArguments arguments(seed);
  constexpr long Block = 10000;
  for (long done = 0; done < count; done += Block) {
    std::vector<SoftExtended> ys, xs(static_cast<std::size_t>(std::min(Block, count - done)), SoftExtended(1));
    for (std::size_t k = 0; k < xs.size(); ++k) ys.push_back(arguments.Next());
    Check(ys, xs, false, random);
  }

  std::printf("edge cases: %ld of %ld give the reference's bits; %ld of %ld in the pairs' range left to it\n",
              edges.Same, edges.Arguments, edges.Undecided, edges.InRange);
  std::printf("random arguments (seed %llu): %ld of %ld give the reference's bits; %ld of %ld in the pairs' "
              "range left to it\n",
              seed, random.Same, random.Arguments, random.Undecided, random.InRange);
  const double largest = std::max(edges.LargestError, random.LargestError);
  std::printf("largest error of a pair: 2^%.1f of the arctangent (bound 2^%.0f)\n",
              largest > 0 ? std::log2(largest) : -INFINITY, std::log2(rtl::ArcTanRelativeError));
  std::printf("time per call in the pairs' range: pairs %.3f us, reference %.3f us", random.PairSeconds / random.Timed * 1e6,
              random.ReferenceSeconds / random.Timed * 1e6);
#if LDBL_MANT_DIG == 64
  std::printf(", x87 atan2l %.3f us\n", random.HardwareSeconds / random.Timed * 1e6);
  std::printf("x87 atan2l differs from the reference in %ld of %ld random arguments (%.3f %%), after rounding to "
              "double in %ld\n",
              random.HardwareDiffers, random.InRange, 100.0 * random.HardwareDiffers / random.InRange,
              random.HardwareDoubleDiffers);
#else
  std::printf("\n");
#endif
  const bool same = edges.Same == edges.Arguments && random.Same == random.Arguments;
  return same && std::fflush(stdout) == 0 ? 0 : 1;
}
