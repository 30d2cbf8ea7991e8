#include "rtl/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string_view>

#include "rtl/Errors.h"

namespace rtl {

namespace {

constexpr std::size_t RealWidth = 23;
constexpr int SignificantDigits = 15;

std::string RightAligned(std::string_view text, std::size_t width) {
  std::string field;
  if (text.size() < width) field.assign(width - text.size(), ' ');
  field += text;
  return field;
}

// The exact decimal expansion of a finite double: every double has at most
// 767 significant decimal digits, so 800 after the point never rounds.
constexpr int ExactPrecision = 800;

}  // namespace

std::string IntField(std::int64_t value, int width) {
  return RightAligned(std::to_string(value), width > 0 ? static_cast<std::size_t>(width) : 0);
}

std::string RealField(double value) {
  if (std::isnan(value)) return RightAligned("Nan", RealWidth);
  if (std::isinf(value)) return RightAligned(value > 0 ? "+Inf" : "-Inf", RealWidth);

  std::string field(1, value < 0 ? '-' : ' ');
  int exponent = 0;
  char digits[SignificantDigits];
  if (value == 0) {
    std::fill(digits, digits + SignificantDigits, '0');
  } else {
    char exact[ExactPrecision + 16];
    std::snprintf(exact, sizeof exact, "%.*e", ExactPrecision, std::fabs(value));
    // exact = "d.ddd…e±XXX": the first digit, the point, then the fraction.
    std::string_view text(exact);
    std::size_t e = text.find('e');
    exponent = std::atoi(exact + e + 1);
    digits[0] = exact[0];
    for (int k = 1; k < SignificantDigits; ++k) digits[k] = exact[k + 1];
    // The expansion is exact, so a first dropped digit of 5 or more means at
    // least half a unit: round the magnitude up, which is half away from zero.
    if (exact[SignificantDigits + 1] >= '5') {
      int k = SignificantDigits - 1;
      while (k >= 0 && digits[k] == '9') digits[k--] = '0';
      if (k >= 0) {
        ++digits[k];
      } else {
        digits[0] = '1';
        ++exponent;
      }
    }
  }
  field += digits[0];
  field += '.';
  field.append(digits + 1, SignificantDigits - 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  field += tail;
  return field;
}

std::int32_t Round(Extended value) {
  const Extended rounded = RoundToEven(value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) RunError(reRangeError);
  return static_cast<std::int32_t>(rounded);
}

std::int32_t Trunc(Extended value) {
  const Extended truncated = Truncated(value);
  if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) RunError(reRangeError);
  return static_cast<std::int32_t>(truncated);
}

std::int32_t RangeChecked(std::int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) RunError(reRangeError);
  return static_cast<std::int32_t>(value);
}

}  // namespace rtl
