/*
 * Turns three areas typed on In into a centre distance on Out.
 */
#include "Finder.h"

#include <cstdint>

#include "Wiskunde.h"
#include "rtl/Console.h"
#include "rtl/Numbers.h"

void RunFinder(std::istream& In, std::ostream& Out) {
  std::int32_t A1 = 0, A2 = 0, AO = 0;
  // If input ends at a prompt, the ERuntimeError passes through to main.
  AskAreas(In, Out, A1, A2, AO);
  const double d = SolveDistance(In, Out, A1, A2, AO, 1e-7);
  rtl::WriteLn(Out, "End result d = " + rtl::RealField(d));
}
