// The connection to the compositor: its globals, a wait on it that a
// failed connection cannot turn into a spin, wake-ups from another thread,
// and the failure in the program's own words. One thread reads and
// dispatches; nothing else waits on the connection (libdecor's own dispatch
// is never called: its cairo plugin loops for ever on a connection that
// failed with events queued).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;

namespace vcl::wayland {

// An output as the compositor describes it: its scale and the size of its
// current mode, in buffer pixels.
struct TOutput {
  wl_output* Output = nullptr;
  std::uint32_t Name = 0;
  int Scale = 1;
  int Width = 0, Height = 0;
};

class TDisplay {
 public:
  TDisplay() = default;
  ~TDisplay();
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

  // Connects to `name` ("wayland-0", or a path) and learns the globals and
  // the outputs. False, with `failure` in the program's words, when the
  // display does not answer or lacks what the program needs.
  bool Connect(const std::string& name, std::string& failure);

  wl_display* Get() const { return FDisplay; }
  wl_compositor* Compositor() const { return FCompositor; }
  wl_shm* Shm() const { return FShm; }
  // Binds the user's seat (the first), for a listener that is there before
  // its first event; null where the compositor has none.
  wl_seat* BindSeat();
  const std::vector<std::unique_ptr<TOutput>>& Outputs() const { return FOutputs; }
  // The output behind `output`, or null (one that went away).
  const TOutput* Find(const wl_output* output) const;

  // Why the connection is gone ("lost the display wayland-0: the compositor
  // closed the connection"), or empty while it stands.
  std::string Failure() const;

  enum class TPump { Dispatched, TimedOut, Woken, Failed };
  // Dispatches what waits, or else waits at most `timeout` ms (-1: no
  // limit) for the compositor and dispatches what it sent. With `wakeable`,
  // Wake ends the wait too; otherwise a wake waits for the next wakeable
  // wait.
  TPump Pump(int timeout, bool wakeable);
  // Sends what was asked; what the socket cannot take now goes later.
  void Flush();
  // Ends the wakeable wait that runs now, or the next one. Any thread.
  void Wake();

  // The registry's listener.
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

 private:

  wl_display* FDisplay = nullptr;
  std::string FName;
  wl_registry* FRegistry = nullptr;
  wl_compositor* FCompositor = nullptr;
  wl_shm* FShm = nullptr;
  // The seat's global, 0 for none.
  std::uint32_t FSeatName = 0, FSeatVersion = 0;
  std::vector<std::unique_ptr<TOutput>> FOutputs;
  int FWake = -1;
};

}  // namespace vcl::wayland
