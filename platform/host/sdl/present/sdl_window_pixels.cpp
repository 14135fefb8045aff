// SPDX-License-Identifier: MIT
// SDL's window framebuffer (shared memory with the X server on X11). Does
// not double-buffer: the window's pixels stay between frames.
#include "present/window_pixels.h"

namespace platform::host::sdl {
namespace {

class SdlWindowPixels final : public WindowPixels {
 public:
  explicit SdlWindowPixels(SDL_Window* window) : window_(window), id_(SDL_GetWindowID(window)) {
    SDL_AddEventWatch(on_event, this);
  }
  ~SdlWindowPixels() override { SDL_DelEventWatch(on_event, this); }
  SdlWindowPixels(const SdlWindowPixels&) = delete;
  SdlWindowPixels& operator=(const SdlWindowPixels&) = delete;

  Memory acquire() override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    const bool fresh = remade_;
    if (surface != nullptr) remade_ = false;
    return {surface, 0, fresh};
  }

  void show(const SDL_Rect* rects, int count) override {
    if (count > 0) SDL_UpdateWindowSurfaceRects(window_, rects, count);
  }

  bool show_again() override { return !remade_ && SDL_UpdateWindowSurface(window_) == 0; }

 private:
  // SDL drops the framebuffer whenever it says the window's size changed
  // (even to the same size), and the next one it makes may sit at the same
  // address: that event, seen as SDL sends it, is what tells a new one. The
  // host's event pump may see it only after the next present, and a size
  // compared at acquire misses a change and back: this is the one route by
  // which a resize reaches the presenter (as fresh memory).
  static int on_event(void* data, SDL_Event* event) {
    auto* self = static_cast<SdlWindowPixels*>(data);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == self->id_ &&
        event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      self->remade_ = true;
    return 1;
  }

  SDL_Window* window_;
  Uint32 id_;
  bool remade_ = true;  // none drawn into yet
};

}  // namespace

std::unique_ptr<WindowPixels> make_sdl_window_pixels(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::make_unique<SdlWindowPixels>(window);
}

}  // namespace platform::host::sdl
