// The console queue's Windows side: a writer thread.
//
// A console handle cannot be written without blocking (a selection in a
// console holds every write until it ends), nor can an anonymous pipe, and
// neither takes overlapped writes. So a thread owned by the sink writes one
// piece at a time with a blocking WriteFile, and the program's thread only
// hands it the next piece when it is done; the program's own handlers never
// run on it. A file on disk takes everything at once, and a missing handle
// fails as it always did, so both are written directly.
#include <windows.h>

#include <io.h>
#include <process.h>

#include <algorithm>
#include <string>
#include <utility>

#include "rtl/ConsoleQueue.h"
#include "rtl/System.h"

namespace rtl {

namespace {

// The most handed to the writer at once.
constexpr std::size_t PieceSize = 65536;
// The largest transfer asked of one WriteFile call.
constexpr DWORD MaxTransfer = 1 << 20;
// How long the program's thread waits for a piece a console that kept up
// was just handed: a console that answers at once (a pipe with room, a
// closed pipe) answers in the writer's own call, as on any console; one
// that takes longer is stalled, and the text waits.
constexpr DWORD SettleTime = 500;

// Shared by the sink and its thread. A sink that goes while a write is on
// its way leaves this to the thread, which frees it once the write returns.
struct TWriter {
  CRITICAL_SECTION Lock;
  HANDLE Work = nullptr;  // auto-reset: a piece waits, or the sink has gone
  HANDLE Idle = nullptr;  // manual-reset: nothing is on its way
  HANDLE Out = nullptr;
  std::string Piece;
  bool Busy = false;
  bool Abandoned = false;
  int Error = 0;
  std::function<void()> Wake;

  TWriter() {
    InitializeCriticalSection(&Lock);
    Work = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    Idle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  }
  ~TWriter() {
    CloseHandle(Work);
    CloseHandle(Idle);
    DeleteCriticalSection(&Lock);
  }
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;
};

// Writes the whole piece; 0, or the system's error number.
int WritePiece(HANDLE out, const std::string& piece) {
  const char* data = piece.data();
  std::size_t left = piece.size();
  while (left > 0) {
    DWORD written = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(left, MaxTransfer));
    if (!WriteFile(out, data, wanted, &written, nullptr)) return static_cast<int>(GetLastError());
    // A write that takes nothing would be retried for ever.
    if (written == 0) return ERROR_WRITE_FAULT;
    data += written;
    left -= written;
  }
  return 0;
}

unsigned __stdcall WriterThread(void* parameter) {
  auto* writer = static_cast<TWriter*>(parameter);
  for (;;) {
    WaitForSingleObject(writer->Work, INFINITE);
    EnterCriticalSection(&writer->Lock);
    const bool busy = writer->Busy, abandoned = writer->Abandoned;
    LeaveCriticalSection(&writer->Lock);
    if (abandoned && !busy) break;
    if (!busy) continue;
    // The piece is the thread's alone while Busy is set.
    const int error = WritePiece(writer->Out, writer->Piece);
    EnterCriticalSection(&writer->Lock);
    writer->Busy = false;
    writer->Error = error;
    writer->Piece.clear();
    SetEvent(writer->Idle);
    const bool gone = writer->Abandoned;
    if (!gone && writer->Wake) writer->Wake();
    LeaveCriticalSection(&writer->Lock);
    if (gone) break;
  }
  delete writer;
  return 0;
}

class TWin32Sink final : public TConsoleSink {
 public:
  explicit TWin32Sink(int fd);
  ~TWin32Sink() override;
  TWin32Sink(const TWin32Sink&) = delete;
  TWin32Sink& operator=(const TWin32Sink&) = delete;

  long Take(const char* data, std::size_t size, int& error) override;
  bool Busy() const override;
  void Settle() override;
  void WaitWritable(int timeout) override;
  void OnWritable(std::function<void()> wake) override;
  // The writer says when it is done; a handle written directly never waits.
  int RetryTime() const override { return -1; }

 private:
  int FFd;
  // Null when the handle is written directly.
  TWriter* FWriter = nullptr;
};

TWin32Sink::TWin32Sink(int fd) : FFd(fd) {
  const HANDLE out = fd == 1   ? GetStdHandle(STD_OUTPUT_HANDLE)
                     : fd == 2 ? GetStdHandle(STD_ERROR_HANDLE)
                               : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  const DWORD type = GetFileType(out);
  if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) return;
  auto* writer = new TWriter;
  writer->Out = out;
  // Without a thread the handle is written directly, as before.
  const auto thread = writer->Work != nullptr && writer->Idle != nullptr
                          ? _beginthreadex(nullptr, 0, WriterThread, writer, 0, nullptr)
                          : 0;
  if (thread == 0) {
    delete writer;
    return;
  }
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  FWriter = writer;
}

TWin32Sink::~TWin32Sink() {
  if (FWriter == nullptr) return;
  EnterCriticalSection(&FWriter->Lock);
  FWriter->Abandoned = true;
  FWriter->Wake = nullptr;
  LeaveCriticalSection(&FWriter->Lock);
  SetEvent(FWriter->Work);
}

long TWin32Sink::Take(const char* data, std::size_t size, int& error) {
  if (FWriter == nullptr) return size == 0 ? 0 : sys::Write(FFd, data, size, error);
  EnterCriticalSection(&FWriter->Lock);
  long taken = 0;
  if (FWriter->Error != 0) {
    error = FWriter->Error;
    FWriter->Error = 0;
    taken = -1;
  } else if (!FWriter->Busy && size > 0) {
    const std::size_t piece = std::min(size, PieceSize);
    FWriter->Piece.assign(data, piece);
    FWriter->Busy = true;
    ResetEvent(FWriter->Idle);
    SetEvent(FWriter->Work);
    taken = static_cast<long>(piece);
  }
  LeaveCriticalSection(&FWriter->Lock);
  return taken;
}

bool TWin32Sink::Busy() const {
  if (FWriter == nullptr) return false;
  EnterCriticalSection(&FWriter->Lock);
  const bool busy = FWriter->Busy;
  LeaveCriticalSection(&FWriter->Lock);
  return busy;
}

void TWin32Sink::Settle() {
  if (FWriter != nullptr) WaitForSingleObject(FWriter->Idle, SettleTime);
}

void TWin32Sink::WaitWritable(int timeout) {
  if (FWriter != nullptr) WaitForSingleObject(FWriter->Idle, timeout < 0 ? INFINITE : static_cast<DWORD>(timeout));
}

void TWin32Sink::OnWritable(std::function<void()> wake) {
  if (FWriter == nullptr) return;
  EnterCriticalSection(&FWriter->Lock);
  FWriter->Wake = std::move(wake);
  LeaveCriticalSection(&FWriter->Lock);
}

}  // namespace

std::unique_ptr<TConsoleSink> CreateConsoleSink(int fd) { return std::make_unique<TWin32Sink>(fd); }

}  // namespace rtl
