// Runtime errors and the floating-point unit.
//
// The system has no error codes of its own: a failed console read or write, a
// rounded value outside 32 bits and a floating-point fault are runtime errors.
// They are raised as ERuntimeError. A console program ends on one with the
// classic line "Runtime error NNN at XXXXXXXX" (WriteRuntimeError); a windowed program
// catches it around each event handler (Protect) and shows its message.
//
// Floating-point faults arrive as SIGFPE. In halt mode the signal handler
// ends the program itself; inside Protect it jumps back and Protect raises
// the error as an exception in ordinary code.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace rtl {

// Runtime error numbers (I/O errors use the operating system's number).
inline constexpr int reReadPastEnd = 100;
inline constexpr int reWriteFailed = 101;
// A line longer than MaxLineLength: the heap-overflow error a program that
// kept such a line would meet.
inline constexpr int reLineTooLong = 203;
inline constexpr int reZeroDivide = 200;
inline constexpr int reRangeError = 201;
inline constexpr int reOverflow = 205;
inline constexpr int reInvalidOp = 207;

class ERuntimeError : public std::runtime_error {
 public:
  ERuntimeError(int code, std::uintptr_t address);
  int Code() const { return FCode; }
  // Code address relative to the executable's load address.
  std::uintptr_t Address() const { return FAddress; }

 private:
  int FCode;
  std::uintptr_t FAddress;
};

// The message a windowed program shows for a runtime error number.
std::string ErrorMessage(int code);

// Raises runtime error `code` at the caller's code address.
[[noreturn]] void RunError(int code);
// Raises runtime error `code` at a given absolute code address.
[[noreturn]] void RunErrorAt(int code, const void* address);

// "Runtime error NNN at XXXXXXXX" without the line end.
std::string ErrorLine(int code, std::uintptr_t address);

// Writes the error line to standard output (standard error when that fails)
// and returns the exit code to end the program with.
int WriteRuntimeError(const ERuntimeError& error);

// Floating-point set-up of a console program: extended precision, invalid
// operation, division by zero and overflow unmasked, and a SIGFPE handler
// that ends the program with the matching runtime error. Also ignores
// SIGPIPE, so a closed output is reported as a failed write.
void InitConsoleProgram();

// Set-up of a windowed program: faults stay masked except inside Protect,
// SIGPIPE is ignored and SIGFPE is routed to the innermost Protect.
void InitWindowedProgram();

// Runs `body` with the floating-point faults unmasked and masks them again
// afterwards. A floating-point fault inside `body` abandons it and is
// raised as ERuntimeError from here; other exceptions pass through.
void Protect(const std::function<void()>& body);

// Unmasks / masks invalid operation, division by zero and overflow.
void UnmaskFloatFaults();
void MaskFloatFaults();
// True while any of those faults is unmasked.
bool FloatFaultsUnmasked();

// Masks the floating-point faults for the guard's lifetime when the caller
// runs with them unmasked: window-system and library code must never see
// them unmasked, only the system's own handlers may.
class TMaskedFaults {
 public:
  TMaskedFaults() : FWasUnmasked(FloatFaultsUnmasked()) {
    if (FWasUnmasked) MaskFloatFaults();
  }
  ~TMaskedFaults() {
    if (FWasUnmasked) UnmaskFloatFaults();
  }
  TMaskedFaults(const TMaskedFaults&) = delete;
  TMaskedFaults& operator=(const TMaskedFaults&) = delete;

 private:
  bool FWasUnmasked;
};

}  // namespace rtl
