#include "rtl/SoftArcTan.h"

#include <cmath>

namespace rtl {

namespace {

// Error-free transformations of doubles (Dekker, Knuth): the rounding error
// of a sum or a product is itself a double. Without a fused multiply-add
// (the build forbids contraction, and WebAssembly has none), a product's
// error comes from splitting each factor into two halves of 26 bits.
TDoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// For |a| ≥ |b|.
TDoubleDouble FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

TDoubleDouble Split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

TDoubleDouble TwoProduct(double a, double b) {
  const double p = a * b;
  const TDoubleDouble x = Split(a), y = Split(b);
  return {p, ((x.Hi * y.Hi - p) + x.Hi * y.Lo + x.Lo * y.Hi) + x.Lo * y.Lo};
}

// Pair arithmetic, each within a few units of 2^-106 of its result. Not
// inlined: each is called a dozen times, and the page downloads the code.
[[gnu::noinline]] TDoubleDouble Add(TDoubleDouble a, TDoubleDouble b) {
  TDoubleDouble s = TwoSum(a.Hi, b.Hi);
  const TDoubleDouble t = TwoSum(a.Lo, b.Lo);
  s = FastTwoSum(s.Hi, s.Lo + t.Hi);
  return FastTwoSum(s.Hi, s.Lo + t.Lo);
}

[[gnu::noinline]] TDoubleDouble Multiply(TDoubleDouble a, TDoubleDouble b) {
  const TDoubleDouble p = TwoProduct(a.Hi, b.Hi);
  return FastTwoSum(p.Hi, p.Lo + (a.Hi * b.Lo + a.Lo * b.Hi));
}

[[gnu::noinline]] TDoubleDouble Multiply(TDoubleDouble a, double b) {
  const TDoubleDouble p = TwoProduct(a.Hi, b);
  return FastTwoSum(p.Hi, p.Lo + a.Lo * b);
}

// Three quotient digits, each from the remainder the ones before leave.
TDoubleDouble Divide(TDoubleDouble a, TDoubleDouble b) {
  const double q1 = a.Hi / b.Hi;
  TDoubleDouble r = Add(a, Multiply(b, -q1));
  const double q2 = r.Hi / b.Hi;
  r = Add(r, Multiply(b, -q2));
  const double q3 = r.Hi / b.Hi;
  const TDoubleDouble q = FastTwoSum(q1, q2);
  return Add(q, {q3, 0});
}

// atan(k/16) for k = 0..16, each the pair nearest to it (Hi the double
// nearest, Lo the double nearest the rest); test_soft_arctan recomputes them.
// Few steps keep the table small, for the page's download; the series pays
// with a few more terms.
constexpr int Steps = 16;
constexpr TDoubleDouble ArcTanOfSteps[Steps + 1] = {
    {0x0p+0, 0x0p+0},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.0657e94db30dp-1, -0x1.d5b495f6349e6p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// The series' coefficient (-1)^k / (2k + 1) as the pair nearest to it: the
// remainder of the double nearest is exact, and so its quotient is the
// nearest double.
TDoubleDouble Coefficient(int k) {
  const double odd = 2 * k + 1;
  const double hi = 1 / odd;
  const TDoubleDouble product = TwoProduct(hi, odd);
  const double lo = (-(product.Hi - 1) - product.Lo) / odd;
  return k % 2 == 0 ? TDoubleDouble{hi, lo} : TDoubleDouble{-hi, -lo};
}

constexpr int LeastExponent = -1000;

}  // namespace

bool InArcTanRange(const TExtendedBits& value) {
  const bool atMostOne = value.Exponent < 0 || (value.Exponent == 0 && value.Mantissa == std::uint64_t{1} << 63);
  return value.Exponent >= LeastExponent && atMostOne;
}

// With c = k/16 the step nearest to a = |value|, atan(a) = atan(c) +
// atan(t), t = (a - c) / (1 + a·c), |t| ≤ 1/32; atan(t) is its series to
// t^21, whose remainder is below 2^-114 of t. Its terms from t^11 on, below
// 2^-53 of t, need only doubles. atan(c) + atan(t) is at least half of
// atan(c), so no error grows in the sum: the pair lies within some 2^-101
// of atan(a), well inside ArcTanRelativeError.
TDoubleDouble ArcTanPair(const TExtendedBits& value) {
  // The 64-bit mantissa as 53 + 11 bits: both parts exact.
  const double hi = std::ldexp(static_cast<double>(value.Mantissa >> 11), value.Exponent - 52);
  const double lo = std::ldexp(static_cast<double>(value.Mantissa & 0x7FF), value.Exponent - 63);
  // hi·16 is exact, and so is its rounding; hi + 0.5 would round itself.
  const int k = static_cast<int>(std::nearbyint(hi * Steps));
  TDoubleDouble t{hi, lo};
  if (k > 0) {
    const double c = static_cast<double>(k) / Steps;
    // hi > 1/32 here, so hi - c is exact, and lo·c too (11 by 5 bits).
    const TDoubleDouble numerator = TwoSum(hi - c, lo);
    const TDoubleDouble denominator = Add(Add({1, 0}, TwoProduct(hi, c)), {lo * c, 0});
    t = Divide(numerator, denominator);
  }
  // atan(t) = t + t·s·p(s), s = t², by Horner's rule from the last term.
  const TDoubleDouble s = Multiply(t, t);
  double tail = 0;
  for (int j = 10; j >= 5; --j) tail = tail * s.Hi + (j % 2 == 0 ? 1.0 : -1.0) / (2 * j + 1);
  TDoubleDouble p{tail, 0};
  for (int j = 4; j >= 1; --j) p = Add(Multiply(s, p), Coefficient(j));
  const TDoubleDouble arcTanT = Add(t, Multiply(t, Multiply(s, p)));
  TDoubleDouble result = k > 0 ? Add(ArcTanOfSteps[k], arcTanT) : arcTanT;
  if (value.Negative) result = {-result.Hi, -result.Lo};
  return result;
}

std::optional<TExtendedBits> ArcTanNearest(const TExtendedBits& value) {
  if (!InArcTanRange(value)) return std::nullopt;
  const TDoubleDouble pair = ArcTanPair(value);
  const double hi = std::fabs(pair.Hi);
  const double lo = value.Negative ? -pair.Lo : pair.Lo;
  int exponent = std::ilogb(hi);
  // A power of two less a little lies in the binade below, whose last place
  // is half as large.
  const bool below = lo < 0 && hi == std::ldexp(1.0, exponent);
  if (below) --exponent;
  // The 80-bit neighbours are the multiples of `unit`: Hi is one, and the
  // rest, in units, is rounded to a whole number of them. Every step is
  // exact.
  const double unit = std::ldexp(1.0, exponent - 63);
  const double rest = lo / unit;
  const double whole = std::nearbyint(rest);
  const double margin = 0.5 - std::fabs(rest - whole);
  if (margin <= hi / unit * ArcTanRelativeError) return std::nullopt;
  const auto low = static_cast<std::int64_t>(whole);
  if (below) {
    // Hi is 2^64 units: the sum is 2^64 + low, low ≤ 0, or Hi itself.
    if (low == 0) return TExtendedBits{value.Negative, exponent + 1, std::uint64_t{1} << 63};
    return TExtendedBits{value.Negative, exponent, static_cast<std::uint64_t>(low)};
  }
  // Hi is a multiple of 2^11 units below 2^64, and |low| ≤ 2^10.
  const auto high = static_cast<std::uint64_t>(hi / unit);
  return TExtendedBits{value.Negative, exponent, high + static_cast<std::uint64_t>(low)};
}

}  // namespace rtl
