// An anonymous pipe of the C run-time for the Windows tests: both ends as
// descriptors, closed with the object.
#pragma once

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <string>

namespace testsupport {

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    if (_pipe(fds, 4096, _O_BINARY) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    if (read >= 0) _close(read);
    if (write >= 0) _close(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void CloseRead() {
    _close(read);
    read = -1;
  }
  void CloseWrite() {
    _close(write);
    write = -1;
  }
  // Appends what the pipe holds now to `got`, without waiting.
  void ReadAvailable(std::string& got) const {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(read));
    char buffer[65536];
    DWORD available = 0;
    while (PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      DWORD n = 0;
      if (!ReadFile(handle, buffer, available < sizeof buffer ? available : sizeof buffer, &n, nullptr) || n == 0)
        return;
      got.append(buffer, n);
    }
  }
};

}  // namespace testsupport
