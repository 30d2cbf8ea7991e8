// The software extended type's arctangent in double-double arithmetic.
//
// SoftExtended's reference arctangent is Boost.Multiprecision's at 128 bits,
// rounded once to the 80-bit format: some 50 µs a call in WebAssembly, where
// the viewer's redraw takes two. This one evaluates the same function in
// pairs of doubles (about 104 bits, a few hundred plain double operations)
// and rounds once too. Where its result lies so near a rounding boundary of
// the 80-bit format that its error could decide the rounding, it says so,
// and the caller asks the 128-bit evaluation instead: so both give the same
// bits for every argument. Our own code because no library fits:
// emscripten's binary128 `atan2l` (musl's, a polynomial in software quad),
// rounded once, gave the same bits on 10^5 arguments but takes about five
// times as long as this, and libquadmath does not exist for WebAssembly.
#pragma once

#include <cstdint>
#include <optional>

namespace rtl {

// A finite non-zero value of the 80-bit format: (-1)^Negative × Mantissa ×
// 2^(Exponent - 63), the leading bit of Mantissa set.
struct TExtendedBits {
  bool Negative;
  int Exponent;
  std::uint64_t Mantissa;
};

// A number as the unevaluated sum Hi + Lo of two doubles, |Lo| at most half
// a unit in the last place of Hi.
struct TDoubleDouble {
  double Hi;
  double Lo;
};

// The values whose arctangent is evaluated here: 2^-1000 ≤ |value| ≤ 1,
// every quotient the viewer and the finder take the arctangent of but the
// tiniest (the doubles' range keeps the pairs exact above 2^-1000).
bool InArcTanRange(const TExtendedBits& value);

// The arctangent of a value in that range, within ArcTanRelativeError of
// its magnitude.
TDoubleDouble ArcTanPair(const TExtendedBits& value);
inline constexpr double ArcTanRelativeError = 0x1p-96;

// The arctangent of a value in that range, rounded to nearest (ties to even)
// in the 80-bit format; nothing when the pair's error bound straddles the
// midpoint of two neighbours (about one argument in 2^31), or the value is
// outside the range.
std::optional<TExtendedBits> ArcTanNearest(const TExtendedBits& value);

}  // namespace rtl
