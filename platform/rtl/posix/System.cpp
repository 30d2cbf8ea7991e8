// The runtime's POSIX side: descriptor I/O, the image base, the floating-point
// unit and its faults (SIGFPE), and the signals a console program meets.
#include "rtl/System.h"

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fenv.h>
#include <fpu_control.h>
#include <poll.h>
#include <ucontext.h>
#include <unistd.h>

#include "rtl/Errors.h"
#include "rtl/Program.h"

// Provided by the linker: the first byte of the executable's image.
extern "C" char __executable_start;

namespace rtl {

namespace sys {

long Read(int fd, char* data, std::size_t size, int& error) {
  for (;;) {
    ssize_t got = ::read(fd, data, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    // Another program may have left a shared terminal or pipe non-blocking:
    // wait for input as a blocking read would.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    error = errno;
    return -1;
  }
}

long Write(int fd, const char* data, std::size_t size, int& error) {
  for (;;) {
    ssize_t written = ::write(fd, data, size);
    if (written >= 0) return static_cast<long>(written);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    error = errno;
    return -1;
  }
}

std::uintptr_t ImageBase() { return reinterpret_cast<std::uintptr_t>(&__executable_start); }

int AccessDeniedError() { return EACCES; }

std::string ErrorText(int code) {
  char buffer[256];
  // GNU's strerror_r, which returns its text (perhaps a static one).
  return strerror_r(code, buffer, sizeof buffer);
}

bool OwnsConsole() { return false; }

}  // namespace sys

std::string ExecutablePath() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

namespace {

constexpr int FaultExcepts = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The innermost Protect's jump buffer, or null when no Protect is running.
sigjmp_buf* volatile Guard = nullptr;
volatile sig_atomic_t FaultCode = 0;
volatile std::uintptr_t FaultAddress = 0;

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
  sys::HaltNow(code, sys::Relative(address));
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

bool FloatFaultsUnmasked() { return fegetexcept() != 0; }

void sys::PrepareProgram() {
  InstallHandlers();
  SetExtendedPrecision();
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
    throw ERuntimeError(FaultCode, sys::Relative(FaultAddress));
  }
  sys::RunGuarded(Guard, &here, outer, body);
}

}  // namespace rtl
