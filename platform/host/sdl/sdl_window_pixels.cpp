// SDL's window framebuffer (shared memory with the X server on X11). Does
// not double-buffer: the window's pixels stay between frames.
#include "window_pixels.h"

namespace platform::host::sdl {
namespace {

class SdlWindowPixels final : public WindowPixels {
 public:
  explicit SdlWindowPixels(SDL_Window* window) : window_(window) {}

  // Asked for each frame: SDL remakes it when the window's size changes.
  Memory acquire() override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    const bool fresh = surface != last_;
    last_ = surface;
    return {surface, 0, fresh};
  }

  void show(const SDL_Rect* rects, int count) override {
    if (count > 0) {
      SDL_UpdateWindowSurfaceRects(window_, rects, count);
    } else {
      SDL_UpdateWindowSurface(window_);
    }
  }

  void show_again() override { SDL_UpdateWindowSurface(window_); }

 private:
  SDL_Window* window_;
  const SDL_Surface* last_ = nullptr;
};

}  // namespace

std::unique_ptr<WindowPixels> make_sdl_window_pixels(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::make_unique<SdlWindowPixels>(window);
}

}  // namespace platform::host::sdl
