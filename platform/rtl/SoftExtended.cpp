#include "rtl/SoftExtended.h"

#include <cmath>
#include <optional>

#include "rtl/Errors.h"
#include "rtl/SoftArcTan.h"

namespace rtl {

namespace {

namespace mp = boost::multiprecision;

// The arctangent is evaluated with twice the mantissa and rounded once to
// 64 bits: its error there is far below the last bit kept, so the result is
// the correctly rounded one.
using Wide = mp::number<mp::backends::cpp_bin_float<128, mp::backends::digit_base_2, void, std::int32_t>, mp::et_off>;

[[noreturn]] void Raise(int code, const void* address) { RunErrorAt(code, address); }

}  // namespace

SoftExtended SoftExtended::FromBits(bool negative, int exponent, std::uint64_t mantissa) {
  SoftExtended value(mp::ldexp(Number(mantissa), exponent - 63));
  return negative ? -value : value;
}

SoftExtended::operator double() const {
  const double narrow = F.convert_to<double>();
  // A finite value beyond the largest double overflows as the hardware's
  // store does; a NaN or an infinity is stored as it is.
  if (std::isinf(narrow) && Finite() && FloatFaultsUnmasked()) Raise(reOverflow, __builtin_return_address(0));
  return narrow;
}

void SoftExtended::Fault(const SoftExtended& a, const SoftExtended& b, TOperation operation) const {
  if (!FloatFaultsUnmasked()) return;
  const void* address = __builtin_return_address(0);
  if (IsNan()) {
    // A NaN operand gives a NaN quietly; made from numbers, it is invalid.
    if (!a.IsNan() && !b.IsNan()) Raise(reInvalidOp, address);
    return;
  }
  // An infinity from an infinite operand is exact.
  if (!a.Finite() || !b.Finite()) return;
  if (operation == TOperation::Divide && b.F == 0) Raise(reZeroDivide, address);
  Raise(reOverflow, address);
}

SoftExtended::Number SoftExtended::Sum(const Number& a, const Number& b) {
  constexpr std::uint64_t Leading = std::uint64_t{1} << 63;
  if (!mp::isnormal(a) || !mp::isnormal(b)) return a + b;
  const auto& x = a.backend();
  const auto& y = b.backend();
  if (x.sign() == y.sign()) return a + b;
  if (x.exponent() - y.exponent() != 65 && y.exponent() - x.exponent() != 65) return a + b;
  // The smaller lies between a quarter and a half of the larger's last
  // place: the larger is the result, unless it is a power of two, whose
  // lower neighbour lies only half a place below; then the difference lies
  // nearer that neighbour unless the smaller is exactly a quarter place,
  // a tie that goes to the even larger.
  const bool aLarger = x.exponent() > y.exponent();
  const Number& larger = aLarger ? a : b;
  const Number& smaller = aLarger ? b : a;
  if (SoftExtended(larger).Mantissa() != Leading || SoftExtended(smaller).Mantissa() == Leading) return larger;
  const Number halfPlace = mp::ldexp(Number(larger.backend().sign() ? -1 : 1), larger.backend().exponent() - 64);
  return larger - halfPlace;
}

bool SoftExtended::Ordered(const SoftExtended& a, const SoftExtended& b) {
  if (!a.IsNan() && !b.IsNan()) return true;
  if (FloatFaultsUnmasked()) Raise(reInvalidOp, __builtin_return_address(0));
  return false;
}

SoftExtended SoftExtended::Sqrt() const {
  SoftExtended root(mp::sqrt(F));
  if (root.IsNan() && !IsNan() && FloatFaultsUnmasked()) Raise(reInvalidOp, __builtin_return_address(0));
  return root;
}

SoftExtended SoftExtended::RoundToEven() const {
  if (!Finite()) return *this;
  Number whole = mp::floor(F);
  // Both have the same exponent or the fraction is 0: the difference is exact.
  const Number fraction = F - whole;
  if (fraction > 0.5 || (fraction == 0.5 && mp::fmod(whole, Number(2)) != 0)) whole += 1;
  // -0.3 rounds to -0, as the hardware's does.
  if (whole == 0 && F.sign()) whole = -whole;
  return SoftExtended(whole);
}

SoftExtended SoftExtended::Truncated() const {
  if (!Finite()) return *this;
  return SoftExtended(mp::trunc(F));
}

SoftExtended SoftExtended::ArcTan2(const SoftExtended& y, const SoftExtended& x) {
  if (x.F == 1 && y.Finite() && y.F != 0) {
    const TExtendedBits q{y.Negative(), y.Exponent(), y.Mantissa()};
    if (const std::optional<TExtendedBits> angle = ArcTanNearest(q))
      return FromBits(angle->Negative, angle->Exponent, angle->Mantissa);
  }
  return WideArcTan2(y, x);
}

SoftExtended SoftExtended::WideArcTan2(const SoftExtended& y, const SoftExtended& x) {
  return SoftExtended(Number(mp::atan2(Wide(y.F), Wide(x.F))));
}

bool SoftExtended::IsNan() const { return mp::isnan(F); }

bool SoftExtended::IsInfinite() const { return mp::isinf(F); }

bool SoftExtended::Finite() const { return mp::isfinite(F); }

bool SoftExtended::Negative() const { return F.backend().sign(); }

int SoftExtended::Exponent() const { return F.backend().exponent(); }

std::uint64_t SoftExtended::Mantissa() const {
  boost::ulong_long_type bits = 0;
  using mp::default_ops::eval_convert_to;
  eval_convert_to(&bits, F.backend().bits());
  return bits;
}

}  // namespace rtl
