// The backend of a Linux session: the session's display decides
// (DriverChoice.h). Wayland is the backend of our own; X11, and whatever
// driver the user names for SDL, is SDL's. A Wayland display that does not
// answer leaves the rest of the choice to SDL, with its reason.
#include <cstdlib>
#include <utility>

#include "vcl/DriverChoice.h"
#include "vcl/SdlBackend.h"
#include "vcl/WaylandBackend.h"

namespace vcl {

std::unique_ptr<TBackend> CreateWindowBackend() {
  TDriverChoice choice = ChooseVideoDrivers({std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                                             std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")});
  while (!choice.Attempts.empty() && BackendFor(choice.Attempts.front()) == TBackendKind::Wayland) {
    std::string failure;
    if (auto wayland = CreateWaylandBackend(choice.Attempts.front().Display, failure)) return wayland;
    choice.Attempts.erase(choice.Attempts.begin());
    choice.Reason = failure;
  }
  return CreateSdlBackend(std::move(choice));
}

}  // namespace vcl
