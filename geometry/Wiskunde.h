// Wiskunde: the geometry of two overlapping circles.
//
// VectorAngle and LensArea are pure functions. The dialogue and the search
// talk to the console through the streams they are given. Reals are stored
// as doubles; every expression is evaluated in extended precision
// (rtl::Extended), and the named intermediates are rounded to double between
// steps, exactly as the printed digits depend on it.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

struct PlanePoint {
  double X;
  double Y;
};

// The largest radius the larger circle may have.
extern const double MaxRadius;

// The polar angle of (X, Y) in [0, 2π); 360·π for the zero vector.
double VectorAngle(const PlanePoint& P);

// The area common to circles of radii R1 and R2 whose centres are D apart;
// 0 when the outlines do not cross. Requires D > 0.
double LensArea(double R1, double R2, double D);

bool IsDigit(char C);
// True when every character is a digit; an empty string is a number too.
bool IsUnsignedNumber(const std::string& S);
int DigitValue(char C);
// The value of a string of digits. Digits beyond the 32-bit range give the
// largest 32-bit value, which no limit accepts, instead of wrapping around.
std::int32_t DigitsToInteger(const std::string& S);

// Asks for `Name` until an answer n with Least < n < Limit is given; an
// answer of 1 to Least is refused with the range line "Least < Name <
// Limit", every other refusal with "0 < Name < Limit". Answers of any
// length are judged in bounded memory. Ends the dialogue with the runtime
// error "read past end" when input has ended.
std::int32_t AskNumber(std::istream& In, std::ostream& Out, const std::string& Name, std::int32_t Limit,
                       std::int32_t Least = 0);

// Asks for A2, A1 and AO in that order, so that 0 < AO < A1 < A2 < the area
// of a circle of radius MaxRadius, and confirms with "OK". A2 must exceed 2
// and A1 must exceed 1, so that the next question always has an answer.
void AskAreas(std::istream& In, std::ostream& Out, std::int32_t& A1, std::int32_t& A2, std::int32_t& AO);

// The distance between the centres of circles of areas A1 < A2 at which they
// overlap by AO, found by false position to a residual of at most Eps. Writes
// each step and waits for a line of input after it.
double SolveDistance(std::istream& In, std::ostream& Out, std::int32_t A1, std::int32_t A2, std::int32_t AO,
                     double Eps);
