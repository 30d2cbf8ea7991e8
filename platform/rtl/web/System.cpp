// The runtime's side in WebAssembly, in a browser's page or under node: the
// console through System.js, no image base, and floating-point faults that
// the software extended type raises itself (WebAssembly has no traps), so
// masking them is a flag it reads.
#include "rtl/System.h"

#include <string>

#include "rtl/Errors.h"
#include "rtl/Program.h"

// System.js: node's standard descriptors, or the page's console. Each
// returns what rtl::sys::Read and Write return, the error number in `error`.
extern "C" {
long lens_console_read(int fd, char* data, std::size_t size, int* error);
long lens_console_write(int fd, const char* data, std::size_t size, int* error);
// The program's path into `data`, null-terminated; returns its length.
int lens_program_path(char* data, int size);
}

namespace rtl {

namespace sys {

long Read(int fd, char* data, std::size_t size, int& error) { return lens_console_read(fd, data, size, &error); }

long Write(int fd, const char* data, std::size_t size, int& error) {
  return lens_console_write(fd, data, size, &error);
}

// Code addresses are offsets in the WebAssembly module already.
std::uintptr_t ImageBase() { return 0; }

// System.js reports node's errors by their POSIX numbers.
int AccessDeniedError() { return 13; }

// The texts Linux gives the numbers System.js reports, as the native
// programs say them. WebAssembly's C library numbers its errors otherwise.
std::string ErrorText(int code) {
  switch (code) {
    case 1: return "Operation not permitted";
    case 2: return "No such file or directory";
    case 5: return "Input/output error";
    case 6: return "No such device or address";
    case 9: return "Bad file descriptor";
    case 11: return "Resource temporarily unavailable";
    case 12: return "Cannot allocate memory";
    case 13: return "Permission denied";
    case 14: return "Bad address";
    case 16: return "Device or resource busy";
    case 17: return "File exists";
    case 19: return "No such device";
    case 21: return "Is a directory";
    case 22: return "Invalid argument";
    case 24: return "Too many open files";
    case 27: return "File too large";
    case 28: return "No space left on device";
    case 29: return "Illegal seek";
    case 30: return "Read-only file system";
    case 32: return "Broken pipe";
    case 104: return "Connection reset by peer";
    case 107: return "Transport endpoint is not connected";
    case 110: return "Connection timed out";
    default: return {};
  }
}

bool OwnsConsole() { return false; }

void PrepareProgram() {}

}  // namespace sys

// Under node the script it runs; in a page the name the page gives it.
std::string ExecutablePath() {
  char path[4096];
  const int length = lens_program_path(path, sizeof path);
  return std::string(path, static_cast<std::size_t>(length > 0 ? length : 0));
}

namespace {

bool Unmasked = false;
// The innermost Protect, or null when none runs.
int* volatile Guard = nullptr;

}  // namespace

void UnmaskFloatFaults() { Unmasked = true; }

void MaskFloatFaults() { Unmasked = false; }

bool FloatFaultsUnmasked() { return Unmasked; }

// The software type throws ERuntimeError at the faulting operation, so the
// body is abandoned there already; only the masks are Protect's to keep.
void Protect(const std::function<void()>& body) {
  int here = 0;
  sys::RunGuarded(Guard, &here, Guard, body);
}

}  // namespace rtl
