// The extended-precision type every expression is evaluated in: the 80-bit
// format with its 64-bit mantissa, rounded to nearest, with invalid
// operation, division by zero and overflow raising runtime errors while the
// faults are unmasked.
//
// Where `long double` is that format (x86: Linux, mingw), Extended is
// `long double` and the processor does the work, at full speed. Elsewhere
// (WebAssembly, whose `long double` has a 113-bit mantissa) it is
// SoftExtended, a software type of the same format that rounds as the
// hardware does. Code outside the runtime names only Extended and the
// functions below, so it compiles unchanged for both and prints the same
// digits.
#pragma once

#include <cfloat>

#if LDBL_MANT_DIG == 64
#include <cmath>
#else
#include "rtl/SoftExtended.h"
#endif

namespace rtl {

#if LDBL_MANT_DIG == 64

using Extended = long double;

// The extended-precision constants (correctly rounded 64-bit mantissas).
inline constexpr Extended Pi = 3.14159265358979323846264338327950288L;
inline constexpr Extended PiHalf = 1.57079632679489661923132169163975144L;
inline constexpr Extended ThreePiHalf = 4.71238898038468985769396507491925432L;
inline constexpr Extended TwoPi = 6.28318530717958647692528676655900577L;

inline Extended Abs(Extended value) { return std::fabs(value); }
inline Extended Sqrt(Extended value) { return std::sqrt(value); }
// The processor's arctangent (x87 fpatan through atan2l).
inline Extended ArcTan2(Extended y, Extended x) { return std::atan2(y, x); }
// The nearest integral value, ties to even (the default rounding mode).
inline Extended RoundToEven(Extended value) { return std::nearbyint(value); }
// The integral value toward zero.
inline Extended Truncated(Extended value) { return std::trunc(value); }

#else

using Extended = SoftExtended;

// The same constants, given by their bits: 1.xxx × 2^exponent.
inline const Extended Pi = Extended::FromBits(false, 1, 0xC90FDAA22168C235u);
inline const Extended PiHalf = Extended::FromBits(false, 0, 0xC90FDAA22168C235u);
inline const Extended ThreePiHalf = Extended::FromBits(false, 2, 0x96CBE3F9990E91A8u);
inline const Extended TwoPi = Extended::FromBits(false, 2, 0xC90FDAA22168C235u);

inline Extended Abs(const Extended& value) { return value.Abs(); }
inline Extended Sqrt(const Extended& value) { return value.Sqrt(); }
inline Extended ArcTan2(const Extended& y, const Extended& x) { return SoftExtended::ArcTan2(y, x); }
inline Extended RoundToEven(const Extended& value) { return value.RoundToEven(); }
inline Extended Truncated(const Extended& value) { return value.Truncated(); }

#endif

}  // namespace rtl
