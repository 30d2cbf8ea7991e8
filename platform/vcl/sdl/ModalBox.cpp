/*
 * Opens a window for an error box, runs an event loop of its own on it and destroys it afterwards.
 * ShowModalBox places the window and paints the first picture, then RunBox takes events through
 * the host, which also gets the window events of other windows. Window geometry is in logical
 * pixels, the box's picture and hit test in buffer pixels, hence the conversions by scale.
 */
#include "vcl/sdl/ModalBox.h"

#include "vcl/Input.h"
#include "vcl/sdl/BitmapWindow.h"
#include "vcl/sdl/FormWindow.h"
#include "vcl/sdl/OutputScale.h"

namespace vcl::sdl {

namespace {

bool DismissesBox(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
}

// Where a box of `width` × `height` logical pixels goes: centred over the
// owner, or on the screen before the owner is shown, and moved just enough
// to lie wholly on the screen.
TRect PlaceBox(SDL_Window* owner, int width, int height) {
  // Scale 1 leaves the area in logical pixels, the unit of WindowPlace and SDL_CreateWindow.
  const TRect screen = UsableArea(owner, 1);
  const bool ownerShown = owner != nullptr && (SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN) != 0;
  return TRect{0, 0, width, height}.CentredOn(ownerShown ? WindowPlace(owner) : screen).KeptInside(screen);
}

void RunBox(TModalHost& host, SDL_Window* window, TBitmapWindow& shown, TErrorBox& box, int scale) {
  const Uint32 boxId = SDL_GetWindowID(window);
  bool dismissed = false, buttonDown = false;
  // The last dismissing key pressed in this box; a release of any other key is ignored.
  SDL_Keycode keyDown = SDLK_UNKNOWN;
  while (!dismissed && !host.Closing()) {
    SDL_Event event;
    if (!host.WaitEvent(event)) break;
    switch (event.type) {
      case SDL_QUIT:
        // This only leaves the switch: the loop ends once Closing() turns true.
        host.Quit();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.windowID != boxId) {
          host.HostWindowEvent(event.window);
          break;
        }
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) dismissed = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) shown.Show(box.Paint(buttonDown));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (event.key.windowID != boxId || !DismissesBox(event.key.keysym.sym)) break;
        if (event.type == SDL_KEYDOWN)
          keyDown = event.key.keysym.sym;
        else if (keyDown == event.key.keysym.sym)
          dismissed = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.windowID == boxId && event.button.button == SDL_BUTTON_LEFT &&
            box.OnButton(PixelAt(event.button.x, scale), PixelAt(event.button.y, scale))) {
          buttonDown = true;
          shown.Show(box.Paint(true));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.windowID == boxId && event.button.button == SDL_BUTTON_LEFT && buttonDown) {
          // Cleared wherever the release happens, so dragging off the button and letting go
          // cancels the click.
          buttonDown = false;
          shown.Show(box.Paint(false));
          if (box.OnButton(PixelAt(event.button.x, scale), PixelAt(event.button.y, scale))) dismissed = true;
        }
        break;
      default:
        // Input to other windows is dropped: the box is modal.
        break;
    }
  }
}

}  // namespace

bool ShowModalBox(TModalHost& host, SDL_Window* owner, const std::string& caption, TErrorBox& box, int scale) {
  // The box's pixels are the buffer's; the window's size is in logical pixels.
  const TRect place = PlaceBox(owner, LogicalSize(box.Width(), scale), LogicalSize(box.Height(), scale));
  // SDL reads this hint while it creates a window, so it is set just for this one and replaced
  // straight after.
  SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
  SDL_Window* window =
      SDL_CreateWindow(caption.c_str(), place.Left, place.Top, place.Width(), place.Height(),
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "");
  if (window == nullptr) return false;
  bool attached = false;
  {
    // The inner block ends the life of `shown` before SDL_DestroyWindow removes the window it is
    // attached to.
    TBitmapWindow shown;
    attached = shown.Attach(window);
    if (attached) {
      if (owner != nullptr) SDL_SetWindowModalFor(window, owner);
      SDL_ShowWindow(window);
      SDL_RaiseWindow(window);
      SDL_SetWindowInputFocus(window);
      shown.Show(box.Paint(false));
      RunBox(host, window, shown, box, scale);
    }
  }
  SDL_DestroyWindow(window);
  // False also when Attach failed: the window was still hidden then.
  return attached;
}

}  // namespace vcl::sdl
