// Pixel memory that shows in a window: SDL's own window framebuffer (X11 and
// the like), or shared-memory buffers handed to a Wayland compositor, where
// SDL has none without GL. Does not scale or convert: the presenter draws.
#pragma once

#include <SDL.h>

#include <memory>

namespace platform::host::sdl {

class WindowPixels {
 public:
  virtual ~WindowPixels() = default;
  // The memory to draw the next frame into, the window's size; null when
  // there is none now. A pointer unlike the last one holds none of what was
  // drawn before.
  virtual SDL_Surface* acquire() = 0;
  // Shows what was drawn into the last acquired memory: the rectangles
  // given, or all of it when `count` is 0.
  virtual void show(const SDL_Rect* rects, int count) = 0;
  // Shows the last memory shown again, whole (after the window was covered).
  virtual void show_again() = 0;
};

// SDL's window framebuffer; null when the window has none.
std::unique_ptr<WindowPixels> make_sdl_window_pixels(SDL_Window* window);
// Buffers of a Wayland compositor's shared memory; null off Wayland or when
// the compositor offers none.
std::unique_ptr<WindowPixels> make_wayland_window_pixels(SDL_Window* window);

}  // namespace platform::host::sdl
