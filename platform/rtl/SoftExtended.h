// The 80-bit extended type in software, for processors without it
// (WebAssembly): a 64-bit mantissa and a 15-bit exponent, every operation
// rounded to nearest, ties to even, as the x87 unit rounds at extended
// precision. The arithmetic is Boost.Multiprecision's
// cpp_bin_float_double_extended, which has exactly that format; this wrapper
// adds what the hardware does beyond the numbers: while the faults are
// unmasked (rtl::UnmaskFloatFaults), an invalid operation, a division by
// zero and an overflow, also when a value is stored as a double, raise the
// runtime errors 207, 200 and 205 instead of giving a NaN or an infinity.
// Masked, they give the IEEE result, as the hardware does.
//
// rtl/Extended.h chooses between this type and `long double`; the native
// build compiles this one only to test it against the hardware.
#pragma once

#include <cstdint>
#include <type_traits>

#include <boost/multiprecision/cpp_bin_float.hpp>

namespace rtl {

class SoftExtended {
 public:
  using Number = boost::multiprecision::cpp_bin_float_double_extended;

  SoftExtended() = default;
  // Integers of up to 64 bits and doubles convert exactly, as on the x87.
  template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, long double>, int> = 0>
  SoftExtended(T value) : F(value) {}
  // A `long double` of another format would be rounded by a rule of its own:
  // constants are given by their bits instead.
  SoftExtended(long double) = delete;

  // (-1)^negative × mantissa × 2^(exponent - 63): the value whose 64-bit
  // mantissa (its leading bit set) and unbiased exponent are given.
  static SoftExtended FromBits(bool negative, int exponent, std::uint64_t mantissa);

  // The value rounded to a double, ties to even; overflows when it is too
  // large for one.
  explicit operator double() const;
  // The integral part, as a conversion to an integer takes it; the value
  // must fit.
  template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
  explicit operator I() const {
    return F.convert_to<I>();
  }

  SoftExtended operator-() const { return SoftExtended(-F); }
  SoftExtended operator+() const { return *this; }

  friend SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
    return Checked(Sum(a.F, b.F), a, b, TOperation::Other);
  }
  friend SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) {
    return Checked(Sum(a.F, -b.F), a, b, TOperation::Other);
  }
  friend SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
    return Checked(a.F * b.F, a, b, TOperation::Other);
  }
  friend SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
    return Checked(a.F / b.F, a, b, TOperation::Divide);
  }
  SoftExtended& operator+=(const SoftExtended& b) { return *this = *this + b; }
  SoftExtended& operator-=(const SoftExtended& b) { return *this = *this - b; }
  SoftExtended& operator*=(const SoftExtended& b) { return *this = *this * b; }
  SoftExtended& operator/=(const SoftExtended& b) { return *this = *this / b; }

  // Equality never faults; an ordering with a NaN is an invalid operation,
  // as the x87's ordered compare makes it.
  friend bool operator==(const SoftExtended& a, const SoftExtended& b) { return a.F == b.F; }
  friend bool operator!=(const SoftExtended& a, const SoftExtended& b) { return !(a == b); }
  friend bool operator<(const SoftExtended& a, const SoftExtended& b) { return Ordered(a, b) && a.F < b.F; }
  friend bool operator<=(const SoftExtended& a, const SoftExtended& b) { return Ordered(a, b) && a.F <= b.F; }
  friend bool operator>(const SoftExtended& a, const SoftExtended& b) { return Ordered(a, b) && a.F > b.F; }
  friend bool operator>=(const SoftExtended& a, const SoftExtended& b) { return Ordered(a, b) && a.F >= b.F; }

  SoftExtended Abs() const { return SoftExtended(boost::multiprecision::abs(F)); }
  // The square root, correctly rounded; of a negative value an invalid
  // operation.
  SoftExtended Sqrt() const;
  // The nearest integral value, ties to even.
  SoftExtended RoundToEven() const;
  // The integral value toward zero.
  SoftExtended Truncated() const;
  // The angle of (x, y), computed wider and rounded once to 64 bits: the
  // bits of WideArcTan2, found in pairs of doubles where they can be
  // (x = 1 and 2^-1000 ≤ |y| ≤ 1, the arctangents the programs take).
  static SoftExtended ArcTan2(const SoftExtended& y, const SoftExtended& x);
  // The same at 128 bits in Boost.Multiprecision, rounded once: tens of
  // microseconds a call in WebAssembly.
  static SoftExtended WideArcTan2(const SoftExtended& y, const SoftExtended& x);

  bool IsNan() const;
  bool IsInfinite() const;
  bool Negative() const;
  // The bits FromBits takes; for finite non-zero values.
  int Exponent() const;
  std::uint64_t Mantissa() const;

  const Number& Value() const { return F; }

 private:
  enum class TOperation { Divide, Other };

  explicit SoftExtended(const Number& value) : F(value) {}

  // a + b, correctly rounded. Boost 1.74 rounds a difference of numbers 65
  // binary places apart as if the smaller were half a unit of the larger's
  // last place; that one case is worked out here.
  static Number Sum(const Number& a, const Number& b);

  // The result of an operation on a and b, or the runtime error the
  // hardware raises for it. Only a result that is not finite needs a look.
  static SoftExtended Checked(const Number& result, const SoftExtended& a, const SoftExtended& b,
                              TOperation operation) {
    SoftExtended r(result);
    if (!r.Finite()) r.Fault(a, b, operation);
    return r;
  }
  // Raises the fault a non-finite result of a and b comes from, when there
  // is one and faults are unmasked.
  void Fault(const SoftExtended& a, const SoftExtended& b, TOperation operation) const;
  static bool Ordered(const SoftExtended& a, const SoftExtended& b);
  bool Finite() const;

  Number F;
};

}  // namespace rtl
