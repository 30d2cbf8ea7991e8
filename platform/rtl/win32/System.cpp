// The runtime's Windows side: standard handle I/O, the image base, the
// floating-point unit and its faults (a vectored exception handler).
#include "rtl/System.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "rtl/Errors.h"
#include "rtl/Program.h"
#include "rtl/Signals.h"

// Provided by the linker: the image's DOS header, its first byte.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace rtl {

namespace {

// The largest transfer asked of one ReadFile or WriteFile call.
constexpr DWORD MaxTransfer = 1 << 20;

// A person at a console ends input with Ctrl+Z and Enter. Once seen, input
// has ended for good: a later read would otherwise wait for another line.
bool ConsoleInputEnded = false;

// Descriptors 0, 1 and 2 are the process's standard handles (a program
// may have been given none); any other is a C runtime descriptor, as the
// tests open them.
HANDLE HandleOf(int fd) {
  switch (fd) {
    case 0:
      return GetStdHandle(STD_INPUT_HANDLE);
    case 1:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
      return GetStdHandle(STD_ERROR_HANDLE);
    default:
      return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  }
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

namespace sys {

long Read(int fd, char* data, std::size_t size, int& error) {
  if (fd == 0 && ConsoleInputEnded) return 0;
  HANDLE handle = HandleOf(fd);
  // A program started without standard input reads it as empty, as a
  // closed descriptor reads on Linux.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return 0;
  DWORD got = 0;
  const DWORD wanted = size < MaxTransfer ? static_cast<DWORD>(size) : MaxTransfer;
  if (!ReadFile(handle, data, wanted, &got, nullptr)) {
    const DWORD code = GetLastError();
    // The writing end of a pipe was closed: that is the pipe's end of input.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    error = static_cast<int>(code);
    return -1;
  }
  if (fd == 0 && got > 0 && IsConsole(handle)) {
    // What was typed before the Ctrl+Z still counts, as a last line without
    // its line end. Only a console treats Ctrl+Z so: a pipe or a file passes
    // every byte through.
    for (DWORD k = 0; k < got; ++k) {
      if (data[k] == '\x1A') {
        ConsoleInputEnded = true;
        return static_cast<long>(k);
      }
    }
  }
  return static_cast<long>(got);
}

long Write(int fd, const char* data, std::size_t size, int& error) {
  HANDLE handle = HandleOf(fd);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    error = ERROR_INVALID_HANDLE;
    return -1;
  }
  DWORD written = 0;
  const DWORD wanted = size < MaxTransfer ? static_cast<DWORD>(size) : MaxTransfer;
  if (!WriteFile(handle, data, wanted, &written, nullptr)) {
    error = static_cast<int>(GetLastError());
    return -1;
  }
  if (written == 0 && wanted > 0) {
    // A write that takes nothing would be retried for ever.
    error = ERROR_WRITE_FAULT;
    return -1;
  }
  return static_cast<long>(written);
}

std::uintptr_t ImageBase() { return reinterpret_cast<std::uintptr_t>(&__ImageBase); }

int AccessDeniedError() { return ERROR_ACCESS_DENIED; }

std::string ErrorText(int code) {
  // The system's own text, in the user's language, as Windows' tools give
  // it; a table of our own would know a few numbers only.
  wchar_t text[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(code), 0, text, sizeof text / sizeof text[0], nullptr);
  // It is a sentence with a line end; a message line has neither.
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' '))
    --length;
  if (length > 0 && text[length - 1] == L'.') --length;
  if (length == 0) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

bool OwnsConsole() {
  if (!IsConsole(GetStdHandle(STD_INPUT_HANDLE)) || !IsConsole(GetStdHandle(STD_OUTPUT_HANDLE))) return false;
  // A console started for this program lists it alone; one opened by a
  // shell lists the shell too.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace sys

std::string ExecutablePath() {
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  if (length == 0 || length >= sizeof path / sizeof path[0]) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), text.data(), size, nullptr, nullptr);
  return text;
}

namespace {

// x87 control word: exception masks (invalid, zero divide, overflow),
// precision control and rounding control.
constexpr unsigned short X87FaultMasks = 0x0001 | 0x0004 | 0x0008;
constexpr unsigned short X87AllMasks = 0x003F;
constexpr unsigned short X87PrecisionExtended = 0x0300;
constexpr unsigned short X87RoundingBits = 0x0C00;
// MXCSR: the same three exception masks, all masks, and the exception flags.
constexpr unsigned X87StatusFlags = 0x003F;
constexpr unsigned SseFaultMasks = 0x0080 | 0x0200 | 0x0400;
constexpr unsigned SseAllMasks = 0x1F80;
constexpr unsigned SseFlags = 0x003F;

// The innermost Protect's jump buffer (for __builtin_setjmp), or null when
// no Protect is running.
void** volatile Guard = nullptr;
volatile int FaultCode = 0;
volatile std::uintptr_t FaultAddress = 0;

unsigned short X87ControlWord() {
  unsigned short control;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}

void SetX87ControlWord(unsigned short control) { asm volatile("fldcw %0" : : "m"(control)); }

unsigned Mxcsr() {
  unsigned value;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}

void SetMxcsr(unsigned value) { asm volatile("ldmxcsr %0" : : "m"(value)); }

// Extended precision (64-bit mantissa) and round-to-nearest on the x87
// unit; the masks stay as they are.
void SetExtendedPrecision() {
  unsigned short control = X87ControlWord();
  control = static_cast<unsigned short>((control & ~X87RoundingBits) | X87PrecisionExtended);
  SetX87ControlWord(control);
}

// The runtime error for a floating-point exception code, or 0 for an
// exception that is not a floating-point fault.
int CodeOfException(DWORD code, const CONTEXT* context) {
  switch (code) {
    case STATUS_FLOAT_DIVIDE_BY_ZERO:
    case STATUS_INTEGER_DIVIDE_BY_ZERO:
    case STATUS_INTEGER_OVERFLOW:  // INT_MIN / -1, a divide fault on Linux
      return reZeroDivide;
    case STATUS_FLOAT_OVERFLOW:
      return reOverflow;
    case STATUS_FLOAT_INVALID_OPERATION:
    case STATUS_FLOAT_DENORMAL_OPERAND:
    case STATUS_FLOAT_INEXACT_RESULT:
    case STATUS_FLOAT_STACK_CHECK:
    case STATUS_FLOAT_UNDERFLOW:
      return reInvalidOp;
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS: {
      // SSE faults: the unmasked flags say which, in the order Linux uses.
      const unsigned pending = context->MxCsr & SseFlags & ~(context->MxCsr >> 7);
      if (pending & 0x01) return reInvalidOp;
      if (pending & 0x04) return reZeroDivide;
      if (pending & 0x08) return reOverflow;
      return reInvalidOp;
    }
    default:
      return 0;
  }
}

// x87 faults are reported at the next x87 instruction; the faulting one is
// in the saved floating-point state (its 64-bit instruction pointer spans
// ErrorOffset, ErrorSelector and the word after). SSE faults are precise.
std::uintptr_t AddressOfFault(const EXCEPTION_POINTERS* pointers) {
  const XMM_SAVE_AREA32& fpu = pointers->ContextRecord->FltSave;
  if ((fpu.StatusWord & ~fpu.ControlWord & X87StatusFlags) != 0) {
    return static_cast<std::uintptr_t>(fpu.ErrorOffset) | static_cast<std::uintptr_t>(fpu.ErrorSelector) << 32 |
           static_cast<std::uintptr_t>(fpu.Reserved2) << 48;
  }
  return reinterpret_cast<std::uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
}

// Where a fault inside Protect resumes: a fresh call frame that jumps back
// into Protect. The exception handler itself must return to the system.
[[noreturn]] void LandFault() { __builtin_longjmp(Guard, 1); }

LONG CALLBACK FloatFaultHandler(EXCEPTION_POINTERS* pointers) {
  const int code = CodeOfException(pointers->ExceptionRecord->ExceptionCode, pointers->ContextRecord);
  if (code == 0) return EXCEPTION_CONTINUE_SEARCH;
  const std::uintptr_t address = AddressOfFault(pointers);
  if (Guard == nullptr) {
    // The faulting state is live here: without a reset the next x87
    // instruction would trap again.
    asm volatile("fninit");
    SetMxcsr(SseAllMasks);
    sys::HaltNow(code, sys::Relative(address));
  }
  FaultCode = code;
  FaultAddress = address;
  // Resume in LandFault with every fault masked and no flag pending, on a
  // 16-byte aligned stack below the faulting frame, as if just called.
  CONTEXT& context = *pointers->ContextRecord;
  context.FltSave.ControlWord |= X87AllMasks;
  context.FltSave.StatusWord &= static_cast<WORD>(~0x80FF);
  context.FltSave.MxCsr = (context.FltSave.MxCsr & ~SseFlags) | SseAllMasks;
  context.MxCsr = context.FltSave.MxCsr;
  context.Rsp = ((context.Rsp - 512) & ~static_cast<DWORD64>(15)) - 8;
  context.Rip = reinterpret_cast<DWORD64>(&LandFault);
  return EXCEPTION_CONTINUE_EXECUTION;
}

void InstallHandlers() {
  // Our own bytes, CR LF included, reach the console unchanged.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  // A crash ends the program instead of opening a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  static bool installed = false;
  if (!installed) {
    AddVectoredExceptionHandler(1, FloatFaultHandler);
    InstallEndingSignals();
    installed = true;
  }
}

}  // namespace

void UnmaskFloatFaults() {
  // A flag left standing would trap at the next instruction.
  asm volatile("fnclex");
  SetX87ControlWord(static_cast<unsigned short>(X87ControlWord() & ~X87FaultMasks));
  SetMxcsr(Mxcsr() & ~SseFlags & ~SseFaultMasks);
}

void MaskFloatFaults() {
  // A fault of the last x87 store is only raised at the next x87
  // instruction: wait for it here, before masking would lose it.
  asm volatile("fwait");
  SetX87ControlWord(static_cast<unsigned short>(X87ControlWord() | X87FaultMasks));
  asm volatile("fnclex");
  SetMxcsr((Mxcsr() | SseFaultMasks) & ~SseFlags);
}

bool FloatFaultsUnmasked() {
  return (X87ControlWord() & X87FaultMasks) != X87FaultMasks || (Mxcsr() & SseFaultMasks) != SseFaultMasks;
}

void sys::PrepareProgram() {
  InstallHandlers();
  SetExtendedPrecision();
}

void Protect(const std::function<void()>& body) {
  void* here[5];
  void** volatile outer = Guard;
  if (__builtin_setjmp(here) != 0) {
    // Back from the exception handler with every fault masked: start the
    // unit afresh.
    Guard = outer;
    asm volatile("fninit");
    SetMxcsr(SseAllMasks);
    SetExtendedPrecision();
    if (outer != nullptr) UnmaskFloatFaults();
    throw ERuntimeError(FaultCode, sys::Relative(FaultAddress));
  }
  sys::RunGuarded(Guard, here, outer, body);
}

}  // namespace rtl
