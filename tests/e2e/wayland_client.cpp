// A small SDL2 client that proves the Wayland harness (wayland-lib.sh) apart
// from the viewer: it writes every click and key it gets to standard output,
// so the test sees that xdotool input sent into weston's X window reaches a
// Wayland client at the right place, and it draws what a screenshot can be
// checked against. It is SDL2, not a bare Wayland client, because it uses the
// same path to the screen as the viewer: libdecor's title bar, and a
// streaming texture at the output's own pixels on a scaled output. It lives
// with the tests because the program under test must not carry test code.
//
// The window is 602 × 401 logical pixels. It is filled with one colour per
// step, red, lime, blue, then red again; a 20 × 20 pixel checkerboard of
// single black and white buffer pixels in its top-left corner shows whether
// the picture reaches the screen pixel for pixel. Every click and key steps.
// Lines on standard output:
//   pixels W H      the buffer size, read while the window is still hidden
//   drawn STEP      after each picture
//   click BUTTON X Y  (logical pixels)
//   key NAME
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int Width = 602, Height = 401;
constexpr std::uint32_t Colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

int Fail(const char* what) {
  std::fprintf(stderr, "wayland_client: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("SDL_Init");
  SDL_Window* window = SDL_CreateWindow("Wayland probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, Width,
                                        Height, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return Fail("SDL_CreateWindow");
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  std::printf("pixels %d %d\n", w, h);
  std::fflush(stdout);
  SDL_ShowWindow(window);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return Fail("SDL_CreateRenderer");
  SDL_GetRendererOutputSize(renderer, &w, &h);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (texture == nullptr) return Fail("SDL_CreateTexture");
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);

  int step = 0;
  bool draw = true;
  for (;;) {
    if (draw) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          pixels[static_cast<std::size_t>(y) * w + x] =
              x < 20 && y < 20 ? ((x + y) % 2 ? 0xFF000000 : 0xFFFFFFFF) : Colours[step % 3];
      SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      std::printf("drawn %d\n", step);
      std::fflush(stdout);
      draw = false;
    }
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) return Fail("SDL_WaitEvent");
    switch (event.type) {
      case SDL_QUIT:
        return 0;
      case SDL_MOUSEBUTTONDOWN:
        std::printf("click %d %d %d\n", event.button.button, event.button.x, event.button.y);
        ++step, draw = true;
        break;
      case SDL_KEYDOWN:
        std::printf("key %s\n", SDL_GetKeyName(event.key.keysym.sym));
        ++step, draw = true;
        break;
      case SDL_WINDOWEVENT:
        draw = draw || event.window.event == SDL_WINDOWEVENT_EXPOSED;
        break;
    }
    std::fflush(stdout);
  }
}
