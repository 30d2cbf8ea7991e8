/*
 * Turns an error number and a code address into the "Runtime error" line, an exception or the end
 * of the process. Ordinary code goes through RunError and RunErrorAt, which throw;
 * WriteRuntimeError later prints what was caught. HaltNow prints the same line without throwing,
 * and both share one allocation-free formatter.
 */
#include "rtl/Errors.h"

#include <cstdlib>

#include "rtl/Signals.h"
#include "rtl/System.h"

namespace rtl {

namespace {

// Formats the error line into `out` without allocating, so a fault handler
// can use it. Returns its length.
std::size_t FormatErrorLine(char* out, int code, std::uintptr_t address, bool lineEnd) {
  static const char Hex[] = "0123456789ABCDEF";
  std::size_t n = 0;
  for (const char* p = "Runtime error "; *p; ++p) out[n++] = *p;
  char number[12];
  int len = 0;
  unsigned value = static_cast<unsigned>(code);
  do {
    number[len++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // Digits were collected lowest first, so padding goes out before they are reversed: code 5
  // prints as "  5", 203 as "203".
  for (int pad = len; pad < 3; ++pad) out[n++] = ' ';
  while (len > 0) out[n++] = number[--len];
  for (const char* p = " at "; *p; ++p) out[n++] = *p;
  // Eight hex digits cover only the low 32 bits of the address; higher bits are dropped.
  for (int shift = 28; shift >= 0; shift -= 4) out[n++] = Hex[(address >> shift) & 0xF];
  if (lineEnd) {
    out[n++] = '\r';
    out[n++] = '\n';
  }
  return n;
}

// Writes the error line to standard output, or to standard error when
// standard output cannot take it.
void WriteErrorLine(int code, std::uintptr_t address) {
  char line[64];
  std::size_t n = FormatErrorLine(line, code, address, true);
  if (!sys::WriteAll(1, line, n)) sys::WriteAll(2, line, n);
}

}  // namespace

namespace sys {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    int error = 0;
    long written = Write(fd, data, size, error);
    if (written < 0) return false;
    // A write may take only part of the data, so the loop resumes after the bytes taken.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void HaltNow(int code, std::uintptr_t address) {
  WriteErrorLine(code, address);
  // _Exit runs no destructors or exit handlers, so text still held in stream buffers is not
  // flushed.
  std::_Exit(code);
}

std::uintptr_t Relative(std::uintptr_t address) { return address - ImageBase(); }

}  // namespace sys

ERuntimeError::ERuntimeError(int code, std::uintptr_t address)
    : std::runtime_error(ErrorMessage(code)), FCode(code), FAddress(address) {}

std::string ErrorMessage(int code) {
  switch (code) {
    case reRangeError:
      return "Range check error";
    case reInvalidOp:
      return "Invalid floating point operation";
    case reZeroDivide:
      return "Floating point division by zero";
    case reOverflow:
      return "Floating point overflow";
    default:
      // The system's number comes from a call, so it cannot be a case label; the fixed codes above
      // win over an equal one.
      if (code == sys::AccessDeniedError()) return "File access denied";
      return "I/O error " + std::to_string(code);
  }
}

void RunErrorAt(int code, const void* address) {
  throw ERuntimeError(code, sys::Relative(reinterpret_cast<std::uintptr_t>(address)));
}

// The return address must be taken here, so that it points into RunError's caller.
void RunError(int code) { RunErrorAt(code, __builtin_return_address(0)); }

std::string ErrorLine(int code, std::uintptr_t address) {
  char line[64];
  // The formatter fills the buffer while the length argument is evaluated, before the string
  // copies it.
  return std::string(line, FormatErrorLine(line, code, address, false));
}

int WriteRuntimeError(const ERuntimeError& error) {
  WriteErrorLine(error.Code(), error.Address());
  return error.Code();
}

void InitConsoleProgram() {
  sys::PrepareProgram();
  UnmaskFloatFaults();
}

void InitWindowedProgram() {
  sys::PrepareProgram();
  InstallEndingSignals();
  MaskFloatFaults();
}

}  // namespace rtl
