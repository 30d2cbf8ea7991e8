#include "rtl/Errors.h"

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fenv.h>
#include <fpu_control.h>
#include <ucontext.h>
#include <unistd.h>

// Provided by the linker: the first byte of the executable's image, so code
// addresses can be shown relative to wherever the image was loaded.
extern "C" char __executable_start;

namespace rtl {

namespace {

constexpr int FaultExcepts = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The innermost Protect's jump buffer, or null when no Protect is running.
sigjmp_buf* volatile Guard = nullptr;
volatile sig_atomic_t FaultCode = 0;
volatile std::uintptr_t FaultAddress = 0;

std::uintptr_t Relative(std::uintptr_t address) {
  return address - reinterpret_cast<std::uintptr_t>(&__executable_start);
}

// Formats the error line into `out` without allocating, so the signal
// handler can use it. Returns its length.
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
  for (int pad = len; pad < 3; ++pad) out[n++] = ' ';
  while (len > 0) out[n++] = number[--len];
  for (const char* p = " at "; *p; ++p) out[n++] = *p;
  for (int shift = 28; shift >= 0; shift -= 4) out[n++] = Hex[(address >> shift) & 0xF];
  if (lineEnd) {
    out[n++] = '\r';
    out[n++] = '\n';
  }
  return n;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

[[noreturn]] void HaltNow(int code, std::uintptr_t address) {
  char line[64];
  std::size_t n = FormatErrorLine(line, code, address, true);
  if (!WriteAll(STDOUT_FILENO, line, n)) WriteAll(STDERR_FILENO, line, n);
  _exit(code);
}

int CodeOfSignal(const siginfo_t* info) {
  switch (info->si_code) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
      return reZeroDivide;
    case FPE_FLTOVF:
      return reOverflow;
    default:
      return reInvalidOp;
  }
}

// x87 faults are reported at the next x87 instruction; the faulting one is
// in the saved floating-point state. SSE faults are precise.
std::uintptr_t AddressOfFault(const ucontext_t* context) {
  const auto* fpu = context->uc_mcontext.fpregs;
  if (fpu != nullptr && (fpu->swd & ~fpu->cwd & 0x3F) != 0) return fpu->rip;
  return static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
}

void FloatFaultHandler(int, siginfo_t* info, void* context) {
  int code = CodeOfSignal(info);
  std::uintptr_t address = AddressOfFault(static_cast<ucontext_t*>(context));
  if (Guard != nullptr) {
    FaultCode = code;
    FaultAddress = address;
    siglongjmp(*Guard, 1);
  }
  HaltNow(code, Relative(address));
}

// A program started with standard input, output or error closed would hand
// that descriptor number to the next file it opens (the display connection,
// say), and console text would go there. A read-only /dev/null keeps the
// place, so such writes fail with EBADF as they would on a closed descriptor.
void HoldStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = open("/dev/null", O_RDONLY);
    if (held != -1 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

void InstallHandlers() {
  HoldStandardDescriptors();
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = FloatFaultHandler;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
}

// Extended precision (64-bit mantissa) and round-to-nearest on the x87 unit.
void SetExtendedPrecision() {
  fpu_control_t control;
  _FPU_GETCW(control);
  control = static_cast<fpu_control_t>((control & ~(_FPU_EXTENDED | _FPU_RC_ZERO)) | _FPU_EXTENDED |
                                       _FPU_RC_NEAREST);
  _FPU_SETCW(control);
}

}  // namespace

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
    case 5:
      return "File access denied";
    default:
      return "I/O error " + std::to_string(code);
  }
}

void RunErrorAt(int code, const void* address) {
  throw ERuntimeError(code, Relative(reinterpret_cast<std::uintptr_t>(address)));
}

void RunError(int code) { RunErrorAt(code, __builtin_return_address(0)); }

std::string ErrorLine(int code, std::uintptr_t address) {
  char line[64];
  return std::string(line, FormatErrorLine(line, code, address, false));
}

int Halt(const ERuntimeError& error) {
  char line[64];
  std::size_t n = FormatErrorLine(line, error.Code(), error.Address(), true);
  if (!WriteAll(STDOUT_FILENO, line, n)) WriteAll(STDERR_FILENO, line, n);
  return error.Code();
}

void UnmaskFloatFaults() {
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FaultExcepts);
}

void MaskFloatFaults() {
  // A fault of the last x87 store is only raised at the next x87
  // instruction: wait for it here, before masking would lose it.
  asm volatile("fwait");
  fedisableexcept(FaultExcepts);
  feclearexcept(FE_ALL_EXCEPT);
}

void InitConsoleProgram() {
  InstallHandlers();
  SetExtendedPrecision();
  UnmaskFloatFaults();
}

void InitWindowedProgram() {
  InstallHandlers();
  SetExtendedPrecision();
  MaskFloatFaults();
}

void Protect(const std::function<void()>& body) {
  sigjmp_buf here;
  sigjmp_buf* outer = Guard;
  if (sigsetjmp(here, 1) != 0) {
    // Back from the signal handler: the unit's state is unknown, reset it.
    Guard = outer;
    fesetenv(FE_DFL_ENV);
    SetExtendedPrecision();
    if (outer != nullptr) UnmaskFloatFaults();
    throw ERuntimeError(FaultCode, Relative(FaultAddress));
  }
  Guard = &here;
  UnmaskFloatFaults();
  try {
    body();
    // Let a pending x87 fault of the body's last store strike while this
    // guard still catches it.
    asm volatile("fwait");
  } catch (...) {
    Guard = outer;
    if (outer == nullptr) MaskFloatFaults();
    throw;
  }
  Guard = outer;
  if (outer == nullptr) MaskFloatFaults();
}

}  // namespace rtl
