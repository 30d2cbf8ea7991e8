// What each operating system provides to the runtime: one source file per
// system implements these (posix/System.cpp, win32/System.cpp,
// web/System.cpp), and the portable runtime (console text, error lines,
// number fields) is built on them. Nothing outside platform/rtl includes
// this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "rtl/Errors.h"

namespace rtl::sys {

// Reads at most `size` bytes from standard descriptor `fd` (0 input, 1
// output, 2 error), waiting while no input is available yet. Returns the
// number of bytes read, 0 at end of input, or -1 with the system's error
// number in `error`.
long Read(int fd, char* data, std::size_t size, int& error);

// Writes at most `size` bytes to standard descriptor `fd`; returns the number
// written (at least 1 when size > 0) or -1 with the system's error number.
long Write(int fd, const char* data, std::size_t size, int& error);

// The address the executable's image was loaded at: code addresses in error
// lines are shown relative to it.
std::uintptr_t ImageBase();

// The system's error number for a file whose access was denied (the runtime
// names that error instead of printing its number).
int AccessDeniedError();

// The system's text for its error number `code`, without a final full stop,
// as the system's own command-line tools show it ("No space left on
// device"); empty when the system has none.
std::string ErrorText(int code);

// True when standard input and output are a console whose only process is
// this one, so that its window closes as the process ends: on Windows, a
// console program started from Explorer or a shortcut. Never on POSIX, where
// a terminal outlives the programs it runs.
bool OwnsConsole();

// What every program's start-up does first: the fault handlers, the
// standard descriptors and streams made ready, and the x87 unit set to
// extended precision with round-to-nearest (its fault masks untouched).
void PrepareProgram();

// Provided by the portable runtime to the system files.

// Writes the whole of `data` to standard descriptor `fd`; false on failure.
// Allocates nothing, so a fault handler may call it.
bool WriteAll(int fd, const char* data, std::size_t size);

// Writes "Runtime error NNN at XXXXXXXX" and a line end to standard output
// (standard error when that fails) and ends the process with exit code
// `code`. `address` is already relative to the image base. Allocates
// nothing, so a fault handler may call it.
[[noreturn]] void HaltNow(int code, std::uintptr_t address);

// A code address relative to the image base, as error lines show it.
std::uintptr_t Relative(std::uintptr_t address);

// Lets a pending x87 fault of the last store strike now, while the guard
// that should catch it is still in place. Other processors report their
// faults at once.
inline void SettleFloatFaults() {
#if defined(__i386__) || defined(__x86_64__)
  asm volatile("fwait");
#endif
}

// What Protect does once its jump target `here` is set: runs `body` with
// faults unmasked and `here` as the innermost guard, then makes `outer` the
// guard again and masks faults when no Protect is left, also when `body`
// throws. A fault jumps out of this frame to `here`, in Protect's.
template <class Target>
void RunGuarded(Target* volatile& guard, Target* here, Target* outer, const std::function<void()>& body) {
  guard = here;
  UnmaskFloatFaults();
  try {
    body();
    SettleFloatFaults();
  } catch (...) {
    guard = outer;
    if (outer == nullptr) MaskFloatFaults();
    throw;
  }
  guard = outer;
  if (outer == nullptr) MaskFloatFaults();
}

}  // namespace rtl::sys
