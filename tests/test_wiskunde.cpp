// The geometry library: angles, lens areas, the area dialogue, the search.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Wiskunde.h"
#include "rtl/Errors.h"

namespace {

constexpr long double PiL = 3.14159265358979323846264338327950288L;
constexpr double TwoPi = 6.283185307179586;

// ---------------------------------------------------------------- VectorAngle

struct AngleCase {
  double x, y;
  long double angle;
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

class VectorAngleTest : public testing::TestWithParam<AngleCase> {};

TEST_P(VectorAngleTest, GivesThePolarAngle) {
  const AngleCase& c = GetParam();
  EXPECT_NEAR(VectorAngle({c.x, c.y}), static_cast<double>(c.angle), 1e-15) << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P(
    AxesAndDiagonals, VectorAngleTest,
    testing::Values(AngleCase{1, 0, 0}, AngleCase{0, 1, PiL / 2}, AngleCase{-1, 0, PiL},
                    AngleCase{0, -1, 3 * PiL / 2}, AngleCase{1, 1, PiL / 4}, AngleCase{-1, 1, 3 * PiL / 4},
                    AngleCase{-1, -1, 5 * PiL / 4}, AngleCase{1, -1, 7 * PiL / 4},
                    AngleCase{3, 4, 0.92729521800161223243L}, AngleCase{-3, -4, PiL + 0.92729521800161223243L},
                    AngleCase{1e-300, 1, PiL / 2}));

TEST(VectorAngleTest, ZeroVectorIsUndefined) {
  EXPECT_EQ(VectorAngle({0, 0}), 1130.9733552923256);  // the double nearest 360·π
}

TEST(VectorAngleTest, JustBelowThePositiveAxisStaysBelowTwoPi) {
  EXPECT_NEAR(VectorAngle({1, -1e-3}), TwoPi - 1e-3 + 1e-9 / 3, 1e-15);
  // Far below the spacing of doubles near 2π the result is the double nearest
  // 2π, never a negative angle.
  EXPECT_EQ(VectorAngle({1, -1e-300}), TwoPi);
  EXPECT_GE(VectorAngle({1, -DBL_TRUE_MIN}), 0.0);
}

// ------------------------------------------------------------------- LensArea

// The textbook formula, evaluated independently in extended precision.
long double TextbookLens(long double r1, long double r2, long double d) {
  long double a1 = std::acos((d * d + r1 * r1 - r2 * r2) / (2 * d * r1));
  long double a2 = std::acos((d * d + r2 * r2 - r1 * r1) / (2 * d * r2));
  long double k = (-d + r1 + r2) * (d + r1 - r2) * (d - r1 + r2) * (d + r1 + r2);
  return r1 * r1 * a1 + r2 * r2 * a2 - std::sqrt(k) / 2;
}

TEST(LensAreaTest, KnownValues) {
  EXPECT_NEAR(LensArea(1, 1, 1), static_cast<double>(2 * PiL / 3 - std::sqrt(3.0L) / 2), 1e-15);
  EXPECT_NEAR(LensArea(100, 150, 200), 4974.4795468023, 1e-9);
}

TEST(LensAreaTest, ZeroWhenTheOutlinesDoNotCross) {
  struct {
    double r1, r2, d;
  } const cases[] = {
      {1, 1, 2},          // external tangency
      {1, 2, 1},          // internal tangency
      {100, 150, 300},    // separate
      {100, 150, 250},    // touching from outside
      {100, 150, 50},     // touching from inside
      {100, 150, 10},     // contained
  };
  for (const auto& c : cases) EXPECT_EQ(LensArea(c.r1, c.r2, c.d), 0.0) << c.r1 << " " << c.r2 << " " << c.d;
}

TEST(LensAreaTest, AgreesWithTheTextbookFormulaAndIsSymmetric) {
  struct {
    double r1, r2;
  } const radii[] = {{100, 150}, {1, 1}, {0.5, 200}, {199.9, 200}, {39.89, 141.04}};
  for (const auto& r : radii) {
    const double lo = std::fabs(r.r2 - r.r1), hi = r.r1 + r.r2;
    for (int k = 1; k < 200; ++k) {
      const double d = lo + (hi - lo) * k / 200;
      const double area = LensArea(r.r1, r.r2, d);
      const double tolerance = 1e-12 * std::max(r.r1, r.r2) * std::max(r.r1, r.r2);
      EXPECT_NEAR(area, static_cast<double>(TextbookLens(r.r1, r.r2, d)), tolerance)
          << r.r1 << " " << r.r2 << " " << d;
      EXPECT_NEAR(LensArea(r.r2, r.r1, d), area, tolerance) << r.r1 << " " << r.r2 << " " << d;
    }
  }
}

TEST(LensAreaTest, ApproachesTheLimitsNearTangency) {
  const double small = static_cast<double>(PiL * 100 * 100);
  EXPECT_NEAR(LensArea(100, 150, 50 + 1e-9), small, 1e-3);
  EXPECT_NEAR(LensArea(100, 150, 250 - 1e-9), 0.0, 1e-3);
  // A few units in the last place above internal tangency the half-chord
  // may vanish: the result is then 0, otherwise close to the smaller circle.
  double d = 50;
  for (int ulps = 1; ulps <= 8; ++ulps) {
    d = std::nextafter(d, 100.0);
    const double area = LensArea(100, 150, d);
    EXPECT_TRUE(area == 0 || std::fabs(area - small) < 1e-3) << ulps << " ulps: " << area;
  }
}

// ----------------------------------------------------------------- Dialogue

TEST(DigitTest, CharactersAndStrings) {
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(IsDigit(static_cast<char>(c)), c >= '0' && c <= '9') << c;
  EXPECT_EQ(DigitValue('0'), 0);
  EXPECT_EQ(DigitValue('9'), 9);
  EXPECT_TRUE(IsUnsignedNumber(""));
  EXPECT_TRUE(IsUnsignedNumber("007"));
  for (const char* s : {" 5", "5 ", "+5", "-5", "5.0", "1e3", "x", "\xB9"}) EXPECT_FALSE(IsUnsignedNumber(s)) << s;
}

TEST(DigitTest, DigitsToIntegerNeverWraps) {
  struct {
    const char* digits;
    std::int32_t value;
  } const cases[] = {
      {"", 0}, {"0", 0}, {"007", 7}, {"70686", 70686}, {"2147483647", 2147483647},
      // Wrapped in 32 bits these would give 0 and 1: they must stay too large.
      {"4294967296", 2147483647}, {"4294967297", 2147483647},
      {"99999999999999999999999999999999", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(DigitsToInteger(c.digits), c.value) << c.digits;
}

struct DialogueCase {
  const char* name;
  std::string input;
  std::string output;
  std::int32_t a2, a1, ao;
};

void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

const std::string Limit = "0 < A2 < 125663\r\n";
const std::string Digits = "Unsigned integers please\r\n";

class AskAreasTest : public testing::TestWithParam<DialogueCase> {};

TEST_P(AskAreasTest, WritesTheExactDialogue) {
  const DialogueCase& c = GetParam();
  std::istringstream in(c.input);
  std::ostringstream out;
  std::int32_t A1 = -1, A2 = -1, AO = -1;
  AskAreas(in, out, A1, A2, AO);
  EXPECT_EQ(out.str(), c.output);
  EXPECT_EQ(A2, c.a2);
  EXPECT_EQ(A1, c.a1);
  EXPECT_EQ(AO, c.ao);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AskAreasTest,
    testing::Values(
        DialogueCase{"Valid", "70686\n31416\n4974\n", "A2 := A1 := AO := OK\r\n", 70686, 31416, 4974},
        DialogueCase{"CrLfAndLeadingZeros", "070686\r\n31416\r\n007\r\n", "A2 := A1 := AO := OK\r\n", 70686,
                     31416, 7},
        DialogueCase{"NoLineEndAfterLastAnswer", "3\n2\n1", "A2 := A1 := AO := OK\r\n", 3, 2, 1},
        DialogueCase{"NonNumericGivesBothLines", " 5\n5 \n+5\n-5\n5.0\nabc\n5\n2\n1\n",
                     "A2 := " + Digits + Limit + "A2 := " + Digits + Limit + "A2 := " + Digits + Limit +
                         "A2 := " + Digits + Limit + "A2 := " + Digits + Limit + "A2 := " + Digits + Limit +
                         "A2 := A1 := AO := OK\r\n",
                     5, 2, 1},
        DialogueCase{"EmptyAndZeroAreOutOfRange", "\n0\n000\n9\n8\n7\n",
                     "A2 := " + Limit + "A2 := " + Limit + "A2 := " + Limit + "A2 := A1 := AO := OK\r\n", 9, 8,
                     7},
        DialogueCase{"LimitsAreStrict", "125663\n125662\n125662\n125661\n125661\n125660\n",
                     "A2 := " + Limit + "A2 := A1 := 0 < A1 < 125662\r\nA1 := AO := 0 < AO < 125661\r\nAO := OK\r\n",
                     125662, 125661, 125660},
        // An A2 below 3 leaves no A1, an A1 of 1 no AO: refused with the real
        // bound, while 0 and non-numbers keep the plain range.
        DialogueCase{"DeadEndsStateTheRealBound", "1\n2\n0002\n0\nx\n3\n1\n0\n2\n1\n",
                     "A2 := 2 < A2 < 125663\r\nA2 := 2 < A2 < 125663\r\nA2 := 2 < A2 < 125663\r\nA2 := " + Limit +
                         "A2 := " + Digits + Limit + "A2 := A1 := 1 < A1 < 3\r\nA1 := 0 < A1 < 3\r\nA1 := AO := OK\r\n",
                     3, 2, 1},
        DialogueCase{"LoneCrEndsALine", "70686\r31416\r4974\r", "A2 := A1 := AO := OK\r\n", 70686, 31416, 4974},
        DialogueCase{"HugeAnswersAreOutOfRangeNotWrapped", "4294967297\n99999999999999999999\n3\n2\n1\n",
                     "A2 := " + Limit + "A2 := " + Limit + "A2 := A1 := AO := OK\r\n", 3, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AskNumberTest, EndOfInputAtAPromptEndsTheDialogue) {
  // The prompt repeats for every refused answer and stops with a runtime
  // error once the answers run out.
  std::istringstream in("1\n2\n0\n");
  std::ostringstream out;
  std::int32_t A1, A2, AO;
  EXPECT_TRUE(testsupport::RaisesRuntimeError([&] { AskAreas(in, out, A1, A2, AO); }, rtl::reReadPastEnd));
  const std::string deadEnd = "2 < A2 < 125663\r\n";
  EXPECT_EQ(out.str(), "A2 := " + deadEnd + "A2 := " + deadEnd + "A2 := " + Limit + "A2 := ");
}

// An answer is judged as it streams in: however long, it gives what the
// digits say, and the value never wraps.
TEST(AskNumberTest, AnswersOfAnyLength) {
  const std::string zeros(1000000, '0');
  const struct {
    std::string answer;
    std::int32_t n;  // 0: refused
    bool number;
  } cases[] = {
      {zeros + "7", 7, true},
      {zeros + "2147483646", 2147483646, true},
      {zeros, 0, true},
      {zeros + "2147483647", 0, true},
      {"1" + zeros, 0, true},
      {zeros + "4294967303", 0, true},
      {std::string(1000000, '9'), 0, true},
      {zeros + "7x", 0, false},
      {"x" + zeros + "7", 0, false},
      {zeros + " ", 0, false},
      {std::string(1000000, '\0'), 0, false},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.answer + "\n5\n");
    std::ostringstream out;
    const std::int32_t n = AskNumber(in, out, "A2", 2147483647);
    std::string expected = "A2 := ";
    if (!c.number) expected += "Unsigned integers please\r\n";
    if (c.n == 0) expected += "0 < A2 < 2147483647\r\nA2 := ";
    EXPECT_EQ(out.str(), expected) << c.answer.substr(0, 20) << "... " << c.answer.size();
    EXPECT_EQ(n, c.n == 0 ? 5 : c.n) << c.answer.substr(0, 20) << "... " << c.answer.size();
  }
}

// ------------------------------------------------------------------- Search

// The residual the search drives to zero, recomputed from the areas.
double Residual(std::int32_t A1, std::int32_t A2, std::int32_t AO, double d) {
  const double r1 = static_cast<double>(std::sqrt(A1 / PiL));
  const double r2 = static_cast<double>(std::sqrt(A2 / PiL));
  return LensArea(r1, r2, d) - AO;
}

struct SearchRun {
  double d;
  int iterations;
  std::string trace;
};

SearchRun Search(std::int32_t A1, std::int32_t A2, std::int32_t AO, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  SearchRun run;
  run.d = SolveDistance(in, out, A1, A2, AO, 1e-7);
  run.trace = out.str();
  run.iterations = 0;
  for (std::size_t at = 0; (at = run.trace.find(" : ", at)) != std::string::npos; ++at) ++run.iterations;
  return run;
}

TEST(SolveDistanceTest, WorkedExample) {
  SearchRun run = Search(31416, 70686, 4974);
  // The first trace line shows the tangency distances: b = Hi, then a = Lo.
  ASSERT_GE(run.trace.size(), 49u);
  EXPECT_NEAR(std::stod(run.trace.substr(0, 23)), 250, 0.001);
  EXPECT_EQ(run.trace[23], ' ');
  EXPECT_NEAR(std::stod(run.trace.substr(24, 23)), 50, 0.001);
  EXPECT_EQ(run.trace.substr(47, 2), "\r\n");
  EXPECT_NEAR(run.d, 200, 0.01);
  EXPECT_LE(std::fabs(Residual(31416, 70686, 4974, run.d)), 1e-7);
}

TEST(SolveDistanceTest, EveryTraceLineHasTheFixedForm) {
  SearchRun run = Search(31416, 70686, 4974);
  std::istringstream lines(run.trace);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    const std::string separator = (n % 2 == 0) ? " " : " : ";
    ASSERT_EQ(line.size(), 23 + separator.size() + 23 + 1) << line;
    EXPECT_EQ(line.back(), '\r');
    EXPECT_EQ(line.substr(23, separator.size()), separator) << line;
    ++n;
  }
  EXPECT_EQ(n, 2 * run.iterations);
}

TEST(SolveDistanceTest, ConvergesAtBothEndsOfTheRange) {
  struct {
    std::int32_t a1, a2, ao;
  } const cases[] = {
      {31416, 70686, 1},          // root just below the outer tangency
      {31416, 70686, 31415},      // root just above the inner tangency
      {2, 125662, 1},             // tiny circle inside a large one
      {10000, 90000, 9999},       // A1 < A2 / 4
      {125661, 125662, 125660},   // nearly equal circles
  };
  for (const auto& c : cases) {
    SearchRun run = Search(c.a1, c.a2, c.ao);
    EXPECT_LE(std::fabs(Residual(c.a1, c.a2, c.ao, run.d)), 1e-7) << c.a1 << " " << c.a2 << " " << c.ao;
    EXPECT_GT(run.iterations, 0);
  }
}

// Valid triples over the whole range: small and large circles, nearly equal
// circles, overlaps near 0 and near the smaller circle. Division by zero or
// any other floating-point fault would be raised by Protect.
TEST(SolveDistanceTest, ConvergenceSweep) {
  // The largest count measured over this sweep is 491 (A1 = 125660,
  // A2 = 125662, AO = 1); the bound leaves room for other platforms' arctangent.
  constexpr int Bound = 600;
  int worst = 0;
  rtl::Protect([&] {
    for (std::int32_t a2 : {3, 10, 100, 1000, 31416, 70686, 100000, 125662}) {
      for (int tenths = 1; tenths <= 10; ++tenths) {
        const std::int32_t a1 = std::clamp<std::int32_t>(a2 * std::int64_t{tenths} / 10, 2, a2 - 1);
        for (std::int32_t ao : {1, a1 / 3, a1 / 2, a1 - a1 / 10, a1 - 1}) {
          if (ao < 1 || ao >= a1) continue;
          SearchRun run = Search(a1, a2, ao);
          EXPECT_LE(std::fabs(Residual(a1, a2, ao, run.d)), 1e-7) << a1 << " " << a2 << " " << ao;
          EXPECT_LE(run.iterations, Bound) << a1 << " " << a2 << " " << ao;
          worst = std::max(worst, run.iterations);
        }
      }
    }
  });
  EXPECT_GT(worst, 100);  // the sweep does reach the slow cases
}

// The search reads exactly one line after each step and none after the last
// check, so it consumes one pause line per trace pair.
TEST(SolveDistanceTest, WaitsForOneLinePerStep) {
  const int steps = Search(31416, 70686, 4974).iterations;
  std::string input;
  for (int k = 0; k < steps + 3; ++k) input += std::to_string(k) + "\n";
  std::istringstream in(input);
  std::ostringstream out;
  SolveDistance(in, out, 31416, 70686, 4974, 1e-7);
  std::string next;
  std::getline(in, next);
  EXPECT_EQ(next, std::to_string(steps));
}

}  // namespace
