// A top-level window of the program: a surface with its two buffers, in a
// frame that libdecor decorates (a title bar with a close button, drawn by
// its cairo plugin where the compositor draws none), of a fixed size that
// the picture decides. It follows the outputs it shows on: it is drawn at
// the largest of their scales, and says when that scale changes.
#pragma once

#include <string>
#include <vector>

#include "vcl/Screen.h"
#include "vcl/wayland/Buffers.h"

struct libdecor;
struct libdecor_configuration;
struct libdecor_frame;
struct wl_output;
struct wl_surface;

namespace vcl::wayland {

class TDisplay;

class TWindow {
 public:
  class TListener {
   public:
    virtual ~TListener() = default;
    // The user asked to close the window (its close button, say).
    virtual void CloseAsked(TWindow& window) = 0;
    // The window now shows on outputs whose largest scale is another.
    virtual void ScaleChanged(TWindow& window) = 0;
    // A buffer came back from the compositor: a drawing that waited for one
    // can be made.
    virtual void BufferFree(TWindow& window) = 0;
  };

  // A window titled `title`, of the application `appId` (the desktop
  // entry's name, through which the desktop finds the icon), modal over
  // `parent` where there is one, at `scale` until it shows on an output.
  TWindow(TDisplay& display, libdecor* decor, TListener& listener, const std::string& title,
          const std::string& appId, TWindow* parent, int scale);
  ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // Maps the window once the first picture's size is known, and waits for
  // the compositor's first configure. False when the connection failed
  // meanwhile, or libdecor could not make a window of the surface.
  bool Map(int width, int height, int scale);
  wl_surface* Surface() const { return FSurface; }
  // The scale the window shows at: the largest of its outputs'.
  int Scale() const;
  // Draws `background` and the parts over it in a picture of `width` ×
  // `height` buffer pixels at `scale`, resizing the window to hold it.
  // False when the compositor holds both buffers: it is drawn once one
  // comes back (BufferFree).
  bool Draw(TColor background, const std::vector<TPart>& parts, int width, int height, int scale);

  // libdecor's and the surface's listeners.
  void Configure(libdecor_configuration* configuration);
  void Close() { FListener.CloseAsked(*this); }
  void Commit();
  void Enter(wl_output* output);
  void Leave(wl_output* output);

 private:
  // Gives libdecor the content size for the frame.
  void CommitFrame(libdecor_configuration* configuration);

  TDisplay& FDisplay;
  TListener& FListener;
  wl_surface* FSurface = nullptr;
  libdecor_frame* FFrame = nullptr;
  TBuffers FBuffers;
  std::vector<wl_output*> FOutputs;
  int FFallbackScale;
  // The size in logical pixels the frame was given last.
  TSurfaceSize FSize;
  bool FConfigured = false;
};

}  // namespace vcl::wayland
