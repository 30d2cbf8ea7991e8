#include "Wiskunde.h"

#include <cmath>
#include <limits>

#include "rtl/Console.h"
#include "rtl/Errors.h"
#include "rtl/Extended.h"
#include "rtl/Numbers.h"

using rtl::Extended;
using rtl::Pi;
using rtl::PiHalf;
using rtl::ThreePiHalf;
using rtl::TwoPi;

const double MaxRadius = 200.0;

namespace {

// The double nearest to 360·π: outside [0, 2π), it marks an undefined angle.
constexpr double UndefinedAngle = 1130.9733552923256;

// Widens a double so that the expression it starts is evaluated in extended
// precision.
Extended Ext(double value) { return value; }

Extended Sqr(Extended value) { return value * value; }

}  // namespace

double VectorAngle(const PlanePoint& P) {
  const PlanePoint Q = P;
  const Extended x = Q.X, y = Q.Y;

  // Every sector whose flag holds overwrites the choice, so on a diagonal the
  // higher-numbered sector wins.
  int sector = -1;
  if (x > 0 && rtl::Abs(x) >= rtl::Abs(y)) sector = 0;
  if (y > 0 && rtl::Abs(x) <= rtl::Abs(y)) sector = 1;
  if (x < 0 && rtl::Abs(x) >= rtl::Abs(y)) sector = 2;
  if (y < 0 && rtl::Abs(x) <= rtl::Abs(y)) sector = 3;

  double angle = UndefinedAngle;
  switch (sector) {
    case 0: angle = static_cast<double>(rtl::ArcTan2(y / x, 1)); break;
    case 1: angle = static_cast<double>(PiHalf - rtl::ArcTan2(x / y, 1)); break;
    case 2: angle = static_cast<double>(Pi + rtl::ArcTan2(y / x, 1)); break;
    case 3: angle = static_cast<double>(ThreePiHalf - rtl::ArcTan2(x / y, 1)); break;
    default: break;
  }
  if (!(angle >= 0)) angle = static_cast<double>(angle + TwoPi);
  return angle;
}

double LensArea(double R1, double R2, double D) {
  // Circle 1 is centred at (-D/2, 0) and circle 2 at (+D/2, 0). The chord
  // abscissa X is measured from the midpoint of the two centres.
  const double X = static_cast<double>((Ext(R1) * R1 - Ext(R2) * R2) / (2 * Ext(D)));
  const double H2 = static_cast<double>(Ext(R2) * R2 - Sqr(Ext(X) - Ext(D) / 2));
  if (H2 <= 0) return 0;

  const double H = static_cast<double>(rtl::Sqrt(Ext(H2)));
  const PlanePoint P1{static_cast<double>(Ext(D) / 2 + X), H};
  const double Theta1 = static_cast<double>(2 * Ext(VectorAngle(P1)));
  const PlanePoint P2{static_cast<double>(Ext(X) - Ext(D) / 2), H};
  const double Theta2 = static_cast<double>(TwoPi - 2 * Ext(VectorAngle(P2)));

  // Two sectors less the triangles between each centre and the chord. The
  // triangle terms are signed, so a centre beyond the chord is handled too.
  return static_cast<double>(Ext(R1) * R1 * Theta1 / 2 + Ext(R2) * R2 * Theta2 / 2 - (Ext(D) / 2 + X) * H +
                             (Ext(X) - Ext(D) / 2) * H);
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

bool IsUnsignedNumber(const std::string& S) {
  bool all = true;
  for (char c : S) all = IsDigit(c) && all;
  return all;
}

int DigitValue(char C) { return static_cast<unsigned char>(C) - 48; }

std::int32_t DigitsToInteger(const std::string& S) {
  constexpr std::int64_t Low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t High = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (char c : S) {
    value = DigitValue(c) + value * 10;
    // Clamping keeps the value in 64 bits whatever the length, and a clamped
    // value is out of every range the dialogue accepts.
    if (value > High) value = High;
    if (value < Low) value = Low;
  }
  return static_cast<std::int32_t>(value);
}

namespace {

// Reads one answer line into `answer`, kept short: what is kept gives
// exactly the IsUnsignedNumber and DigitsToInteger results of the whole
// line, whatever its length. Leading zeros are dropped (one stays), eleven
// significant digits already exceed 32 bits so later digits change nothing,
// and after a non-digit only that character is kept. A line with text keeps
// some. Returns false when input ended before a line end.
bool ReadAnswer(std::istream& In, std::string& answer) {
  answer.clear();
  constexpr std::size_t Significant = 11;
  bool isNumber = true;
  return rtl::ReadLn(In, [&](std::string_view piece) {
    for (char c : piece) {
      if (!isNumber) return;
      if (!IsDigit(c)) {
        isNumber = false;
        answer.assign(1, c);
      } else if (answer == "0") {
        answer[0] = c;
      } else if (answer.size() < Significant) {
        answer += c;
      }
    }
  });
}

}  // namespace

std::int32_t AskNumber(std::istream& In, std::ostream& Out, const std::string& Name, std::int32_t Limit,
                       std::int32_t Least) {
  bool accepted = false;
  std::int32_t n = 0;
  std::string answer;
  while (!accepted) {
    rtl::Write(Out, Name + " := ");
    // Once input has ended no answer can come: end instead of asking forever.
    if (!ReadAnswer(In, answer) && answer.empty()) rtl::RunError(rtl::reReadPastEnd);
    const bool isNumber = IsUnsignedNumber(answer);
    if (!isNumber) rtl::WriteLn(Out, "Unsigned integers please");
    if (isNumber) n = DigitsToInteger(answer);
    accepted = isNumber && n > Least && Limit > n;
    // A number the next question could never go below is refused with the
    // bound that holds; every other refusal states the plain range.
    const bool deadEnd = isNumber && n > 0 && n <= Least;
    if (!accepted)
      rtl::WriteLn(Out, rtl::IntField(deadEnd ? Least : 0) + " < " + Name + " < " + rtl::IntField(Limit));
  }
  return n;
}

void AskAreas(std::istream& In, std::ostream& Out, std::int32_t& A1, std::int32_t& A2, std::int32_t& AO) {
  const std::int32_t Limit = rtl::Trunc(Ext(MaxRadius) * MaxRadius * Pi);
  // A2 needs room for an A1 below it, and A1 for an AO below that.
  A2 = AskNumber(In, Out, "A2", Limit, 2);
  A1 = AskNumber(In, Out, "A1", A2, 1);
  AO = AskNumber(In, Out, "AO", A1);
  rtl::WriteLn(Out, "OK");
}

double SolveDistance(std::istream& In, std::ostream& Out, std::int32_t A1, std::int32_t A2, std::int32_t AO,
                     double Eps) {
  const double r1 = static_cast<double>(rtl::Sqrt(A1 / Pi));
  const double r2 = static_cast<double>(rtl::Sqrt(A2 / Pi));
  // The residual compares with these very doubles, so the interval ends have
  // residuals of opposite sign from the start.
  const double Lo = static_cast<double>(Ext(r2) - r1);
  const double Hi = static_cast<double>(Ext(r2) + r1);

  auto OverlapResidual = [&](double d) -> double {
    double result = -AO;
    if (Lo <= d && d <= Hi) result = static_cast<double>(Ext(LensArea(r1, r2, d)) - AO);
    if (d <= Lo) result = static_cast<double>(Ext(r1) * r1 * Pi - AO);
    return result;
  };

  double b = Hi, a = Lo, x = b;
  while (std::fabs(OverlapResidual(x)) > Eps) {
    rtl::WriteLn(Out, rtl::RealField(b) + " " + rtl::RealField(a));
    x = static_cast<double>(a - Ext(OverlapResidual(a)) * (Ext(b) - a) /
                                    (Ext(OverlapResidual(b)) - OverlapResidual(a)));
    if (OverlapResidual(x) == 0) break;
    if (Ext(OverlapResidual(x)) * OverlapResidual(a) < 0) b = a;
    a = x;
    rtl::WriteLn(Out, rtl::RealField(x) + " : " + rtl::RealField(OverlapResidual(x)));
    // The pause line is dropped as it comes. Once input has ended there is
    // nothing to wait for: the search goes on.
    rtl::ReadLn(In);
  }
  return x;
}
