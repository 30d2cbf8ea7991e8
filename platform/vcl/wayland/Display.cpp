#include "vcl/wayland/Display.h"
#include "vcl/wayland/Loss.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <wayland-client.h>

namespace vcl::wayland {

namespace {

// The versions the program speaks: wl_output's scale came in 2, wl_seat's
// key repeat information in 4, wl_surface's damage in buffer pixels in 4.
constexpr std::uint32_t CompositorVersion = 4, ShmVersion = 1, SeatInterfaceVersion = 5, OutputVersion = 2;

// The widest and highest output believed; no screen comes near it.
constexpr std::int32_t MostOutputPixels = 1 << 16;

void OutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t) {}

void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* output = static_cast<TOutput*>(data);
  // Nothing the compositor says may overflow a size computed from it.
  output->Width = std::clamp(width, 0, MostOutputPixels);
  output->Height = std::clamp(height, 0, MostOutputPixels);
}

void OutputDone(void*, wl_output*) {}

void OutputScale(void* data, wl_output*, std::int32_t scale) { static_cast<TOutput*>(data)->Scale = scale; }

// Names and descriptions come from version 4 on.
const wl_output_listener OutputListener = {OutputGeometry, OutputMode, OutputDone, OutputScale, nullptr, nullptr};

const wl_registry_listener RegistryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
      TDisplay::Global(data, registry, name, interface, version);
    },
    [](void* data, wl_registry* registry, std::uint32_t name) { TDisplay::GlobalRemove(data, registry, name); }};

}  // namespace

TDisplay::~TDisplay() {
  if (FWake >= 0) close(FWake);
  // The proxies go with the connection; the compositor frees what it holds
  // for them when the socket closes.
  if (FDisplay != nullptr) wl_display_disconnect(FDisplay);
}

bool TDisplay::Connect(const std::string& name, std::string& failure) {
  FName = name;
  FDisplay = wl_display_connect(name.c_str());
  if (FDisplay == nullptr) {
    failure = "the display " + name + " does not answer";
    return false;
  }
  FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FWake < 0) {
    failure = std::string("cannot wait for the display: ") + std::strerror(errno);
    return false;
  }
  FRegistry = wl_display_get_registry(FDisplay);
  wl_registry_add_listener(FRegistry, &RegistryListener, this);
  // The globals, then what the outputs say of themselves.
  for (int round = 0; round < 2; ++round)
    if (wl_display_roundtrip(FDisplay) < 0) {
      failure = Failure();
      return false;
    }
  if (FCompositor == nullptr || FShm == nullptr) {
    failure = "the display " + name + " is not a compositor the program can draw on (no wl_compositor 4 or wl_shm)";
    return false;
  }
  return true;
}

void TDisplay::Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                      std::uint32_t version) {
  auto* self = static_cast<TDisplay*>(data);
  const std::string_view kind = interface;
  if (kind == wl_compositor_interface.name && version >= CompositorVersion && self->FCompositor == nullptr) {
    self->FCompositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, CompositorVersion));
  } else if (kind == wl_shm_interface.name && self->FShm == nullptr) {
    self->FShm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, ShmVersion));
  } else if (kind == wl_seat_interface.name && self->FSeatName == 0) {
    self->FSeatName = name;
    self->FSeatVersion = std::min(version, SeatInterfaceVersion);
  } else if (kind == wl_output_interface.name && version >= OutputVersion) {
    auto output = std::make_unique<TOutput>();
    output->Name = name;
    output->Output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, OutputVersion));
    wl_output_add_listener(output->Output, &OutputListener, output.get());
    self->FOutputs.push_back(std::move(output));
  }
}

void TDisplay::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<TDisplay*>(data);
  // An output unplugged; the surfaces on it hear of it by their leave.
  std::erase_if(self->FOutputs, [name](const std::unique_ptr<TOutput>& output) {
    if (output->Name != name) return false;
    wl_output_destroy(output->Output);
    return true;
  });
}

wl_seat* TDisplay::BindSeat() {
  if (FSeatName == 0) return nullptr;
  return static_cast<wl_seat*>(wl_registry_bind(FRegistry, FSeatName, &wl_seat_interface, FSeatVersion));
}

const TOutput* TDisplay::Find(const wl_output* output) const {
  for (const auto& known : FOutputs)
    if (known->Output == output) return known.get();
  return nullptr;
}

std::string TDisplay::Failure() const {
  if (FDisplay == nullptr) return {};
  const int error = wl_display_get_error(FDisplay);
  if (error == 0) return {};
  return "lost the display " + FName + ": " + wayland::LossReason(FDisplay, error);
}

TDisplay::TPump TDisplay::Pump(int timeout, bool wakeable) {
  int dispatched = wl_display_dispatch_pending(FDisplay);
  if (dispatched < 0) return TPump::Failed;
  if (dispatched > 0) return TPump::Dispatched;
  while (wl_display_prepare_read(FDisplay) != 0)
    if (wl_display_dispatch_pending(FDisplay) < 0) return TPump::Failed;
  Flush();
  pollfd watched[2] = {{wl_display_get_fd(FDisplay), POLLIN, 0}, {FWake, POLLIN, 0}};
  int ready = poll(watched, wakeable ? 2 : 1, timeout);
  if (ready < 0 && errno != EINTR) {
    wl_display_cancel_read(FDisplay);
    return TPump::Failed;
  }
  // A hang-up is read too: the read records the failure.
  if (ready > 0 && watched[0].revents != 0) {
    if (wl_display_read_events(FDisplay) < 0) return TPump::Failed;
  } else {
    wl_display_cancel_read(FDisplay);
  }
  dispatched = wl_display_dispatch_pending(FDisplay);
  if (dispatched < 0) return TPump::Failed;
  if (wakeable && ready > 0 && (watched[1].revents & POLLIN) != 0) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(FWake, &count, sizeof count);
    return TPump::Woken;
  }
  return dispatched > 0 ? TPump::Dispatched : TPump::TimedOut;
}

void TDisplay::Flush() {
  // EAGAIN: the rest goes with the next flush. A failure is seen by the
  // next read.
  if (wl_display_get_error(FDisplay) == 0) wl_display_flush(FDisplay);
}

void TDisplay::Wake() {
  if (FWake < 0) return;
  const std::uint64_t one = 1;
  // A full counter has been signalled already.
  [[maybe_unused]] const ssize_t written = write(FWake, &one, sizeof one);
}

}  // namespace vcl::wayland
