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
// From now on a write to a pipe nobody reads fails, as if SIGPIPE were
// ignored.
void lens_console_ignore_broken_pipe();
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

bool OwnsConsole() { return false; }

// Node's finder ends by SIGPIPE where a native one would (System.js), so
// it ignores it here as the native start-up does.
void PrepareProgram() { lens_console_ignore_broken_pipe(); }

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
