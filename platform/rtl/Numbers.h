// Number text fields and the rounding conversions of the runtime.
#pragma once

#include <cstdint>
#include <string>

#include "rtl/Extended.h"

namespace rtl {

// The decimal digits of `value`, "-" in front when negative, right-aligned
// by spaces in `width` characters; a longer number is never cut.
std::string IntField(std::int64_t value, int width = 0);

// A real in the 23-character scientific form " 1.23456789012345E+0002":
// 15 significant digits rounded half away from zero from the exact binary
// value, a four-digit exponent; NaN and infinities as "Nan", "+Inf", "-Inf"
// right-aligned in 23 characters.
std::string RealField(double value);

// Rounds an extended value to the nearest integer, ties to even; raises the
// range runtime error when the result does not fit 32 bits.
std::int32_t Round(Extended value);

// Drops the fraction toward zero; raises the range runtime error when the
// result does not fit 32 bits.
std::int32_t Trunc(Extended value);

// Returns `value` as a 32-bit integer; raises the range runtime error when it
// does not fit.
std::int32_t RangeChecked(std::int64_t value);

}  // namespace rtl
