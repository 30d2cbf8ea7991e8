// Floating-point faults of every kind the runtime reports, for the tests of
// the runtime's fault handling.
#pragma once

#include <cfloat>
#include <ostream>

#include "rtl/Errors.h"

namespace testsupport {

// Operations kept opaque to the optimiser, so the faults happen at run time.
inline volatile double Zero = 0.0;
inline volatile double Huge = DBL_MAX;
inline volatile long double HugeExt = 0;
inline volatile long double BigExt = 1e300L;

inline void DivideByZero() { Huge = 1.0 / Zero; }
inline void InvalidOperation() { Huge = Zero / Zero; }
// Each starts from its largest value: a masked run before leaves infinity or
// NaN behind, which would no longer overflow.
inline void DoubleOverflow() {
  Huge = DBL_MAX;
  Huge = Huge * 2.0;
}
inline void ExtendedOverflow() {
  HugeExt = LDBL_MAX;
  HugeExt = HugeExt * 2.0L;
}
// The store of an extended value too large for a double overflows.
inline void NarrowingOverflow() { Huge = static_cast<double>(BigExt * BigExt); }
inline void ExtendedZeroDivide() { HugeExt = 1.0L / static_cast<long double>(Zero); }

struct FaultCase {
  const char* name;
  void (*fault)();
  int code;
};

inline void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

inline const FaultCase FaultCases[] = {
    {"DivideByZero", DivideByZero, rtl::reZeroDivide},
    {"InvalidOperation", InvalidOperation, rtl::reInvalidOp},
    {"DoubleOverflow", DoubleOverflow, rtl::reOverflow},
    {"ExtendedOverflow", ExtendedOverflow, rtl::reOverflow},
    {"NarrowingOverflow", NarrowingOverflow, rtl::reOverflow},
    {"ExtendedZeroDivide", ExtendedZeroDivide, rtl::reZeroDivide},
};

}  // namespace testsupport
