/*
 * Keeps a libdecor frame, its surface and the drawn picture at one size. Map sets that size and
 * pumps the display until the first configure arrives; after that Draw paints into a free buffer
 * and commits it, changing the frame first if the picture's size changed. FSize links the two
 * paths: Map and Draw write it, and CommitFrame hands it to libdecor for each configure. Buffer
 * releases, close requests and scale changes go out to the listener, which decides whether to draw
 * again.
 */
#include "vcl/wayland/Window.h"

#include <algorithm>

#include <libdecor.h>
#include <wayland-client.h>

#include "vcl/wayland/Display.h"

namespace vcl::wayland {

namespace {

TWindow* WindowOf(void* data) { return static_cast<TWindow*>(data); }

// Not const, because libdecor_decorate takes a pointer to a mutable interface.
libdecor_frame_interface FrameInterface = {
    [](libdecor_frame*, libdecor_configuration* configuration, void* data) {
      WindowOf(data)->Configure(configuration);
    },
    [](libdecor_frame*, void* data) { WindowOf(data)->Close(); },
    [](libdecor_frame*, void* data) { WindowOf(data)->Commit(); },
    [](libdecor_frame*, const char*, void*) {},
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

const wl_surface_listener SurfaceListener = {
    [](void* data, wl_surface*, wl_output* output) { WindowOf(data)->Enter(output); },
    [](void* data, wl_surface*, wl_output* output) { WindowOf(data)->Leave(output); }};

}  // namespace

TWindow::TWindow(TDisplay& display, libdecor* decor, TListener& listener, const std::string& title,
                 const std::string& appId, TWindow* parent, int scale)
    : FDisplay(display), FListener(listener), FBuffers(display.Shm()), FFallbackScale(scale) {
  FSurface = wl_compositor_create_surface(display.Compositor());
  wl_surface_add_listener(FSurface, &SurfaceListener, this);
  // The callback holds this, which stays valid because a TWindow can be neither copied nor moved.
  FBuffers.OnRelease = [this] { FListener.BufferFree(*this); };
  // None where libdecor found the compositor wanting (no xdg-shell): the
  // window then never maps.
  FFrame = libdecor_decorate(decor, FSurface, &FrameInterface, this);
  if (FFrame == nullptr) return;
  libdecor_frame_set_title(FFrame, title.c_str());
  libdecor_frame_set_app_id(FFrame, appId.c_str());
  // A window of fixed size: no resizing, no full screen (and so no
  // maximise button).
  libdecor_frame_unset_capabilities(FFrame,
                                    static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
  if (parent != nullptr) libdecor_frame_set_parent(FFrame, parent->FFrame);
}

TWindow::~TWindow() {
  // The frame first: it holds the surface.
  if (FFrame != nullptr) libdecor_frame_unref(FFrame);
  if (FSurface != nullptr) wl_surface_destroy(FSurface);
}

bool TWindow::Map(int width, int height, int scale) {
  if (FFrame == nullptr) return false;
  // Has to be set before the frame is mapped, as the first configure is answered with it. Equal
  // minimum and maximum sizes hold the window to it.
  FSize = SurfaceSizeOf(width, height, scale);
  libdecor_frame_set_min_content_size(FFrame, FSize.Width, FSize.Height);
  libdecor_frame_set_max_content_size(FFrame, FSize.Width, FSize.Height);
  libdecor_frame_map(FFrame);
  while (!FConfigured)
    if (FDisplay.Pump(-1, false) == TDisplay::TPump::Failed) return false;
  return true;
}

int TWindow::Scale() const {
  std::vector<int> scales;
  // Outputs the display does not know are left out; when none remains, only the fallback is there
  // to choose.
  for (const wl_output* output : FOutputs)
    if (const TOutput* known = FDisplay.Find(output)) scales.push_back(known->Scale);
  return SurfaceScale(scales, FFallbackScale);
}

bool TWindow::Draw(TColor background, const std::vector<TPart>& parts, int width, int height, int scale) {
  if (FFrame == nullptr) return false;
  const TSurfaceSize size = SurfaceSizeOf(width, height, scale);
  if (size.Width != FSize.Width || size.Height != FSize.Height) {
    FSize = size;
    libdecor_frame_set_min_content_size(FFrame, FSize.Width, FSize.Height);
    libdecor_frame_set_max_content_size(FFrame, FSize.Width, FSize.Height);
    // No configure is being answered here, hence the null.
    CommitFrame(nullptr);
  }
  std::uint32_t* pixels = FBuffers.Take(size.BufferWidth, size.BufferHeight);
  // FSize and the frame already have the new size by now, so a retry from the listener's
  // BufferFree goes straight to taking a buffer.
  if (pixels == nullptr) return false;
  PaintFrame(pixels, size.BufferWidth, size.BufferHeight, background, parts);
  FBuffers.Commit(FSurface, std::clamp(scale, 1, MostOutputScale));
  // Sends the requests now; otherwise they could sit in the client's queue while the program waits
  // for events.
  FDisplay.Flush();
  return true;
}

void TWindow::Configure(libdecor_configuration* configuration) {
  // The size is the picture's whatever the compositor suggests: the window
  // is not resizable.
  CommitFrame(configuration);
  // The configure is acknowledged with the surface's next commit.
  if (FConfigured) wl_surface_commit(FSurface);
  // Set after the test, so the first configure leaves its commit to the first Draw, which brings a
  // buffer. Later ones commit at once, since no drawing need follow them.
  FConfigured = true;
}

void TWindow::CommitFrame(libdecor_configuration* configuration) {
  libdecor_state* state = libdecor_state_new(FSize.Width, FSize.Height);
  libdecor_frame_commit(FFrame, state, configuration);
  libdecor_state_free(state);
}

void TWindow::Commit() { wl_surface_commit(FSurface); }

// Compares the scale before and after, so the listener hears only of a real change: a window on an
// output of scale 2 that also enters one of scale 1 stays at 2 and reports nothing.
void TWindow::Enter(wl_output* output) {
  const int before = Scale();
  if (std::find(FOutputs.begin(), FOutputs.end(), output) == FOutputs.end()) FOutputs.push_back(output);
  if (Scale() != before) FListener.ScaleChanged(*this);
}

void TWindow::Leave(wl_output* output) {
  const int before = Scale();
  std::erase(FOutputs, output);
  if (Scale() != before) FListener.ScaleChanged(*this);
}

}  // namespace vcl::wayland
