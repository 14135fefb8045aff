// SPDX-License-Identifier: MIT
// Pixel memory that shows in a window: SDL's own window framebuffer, or
// shared-memory buffers handed to a Wayland compositor, where SDL has none
// without GL. Does not scale or convert: the presenter draws.
#pragma once

#include <SDL.h>

#include <memory>

struct wl_display;
struct wl_surface;

namespace platform::host::sdl {

class WindowPixels {
 public:
  // Pieces of memory that take turns (a compositor may still read one).
  static constexpr int kSlots = 3;

  struct Memory {
    SDL_Surface* surface = nullptr;  // null: none to draw into now
    int slot = 0;                    // which piece, 0 to kSlots - 1
    bool fresh = false;              // holds none of what was drawn before
  };

  virtual ~WindowPixels() = default;
  // The memory to draw the next frame into, the window's size. Each piece
  // keeps what was last drawn into it unless it comes back fresh: the window
  // pixels notice a resize themselves, nobody tells them.
  virtual Memory acquire() = 0;
  // Shows what was drawn into the last acquired memory, telling the screen
  // that the rectangles given are all that differs from what it showed
  // before (none when `count` is 0: the frame is shown all the same).
  virtual void show(const SDL_Rect* rects, int count) = 0;
  // Shows the last memory shown again, whole (after the window was covered).
  // False when there is none, or it no longer fits the window.
  virtual bool show_again() = 0;
};

// SDL's window framebuffer; null when the window has none.
std::unique_ptr<WindowPixels> make_sdl_window_pixels(SDL_Window* window);
// Buffers of a Wayland compositor's shared memory; null off Wayland or when
// the compositor offers none.
std::unique_ptr<WindowPixels> make_wayland_window_pixels(SDL_Window* window);
// The same on a connection and surface of the caller's, which outlive it;
// the window gives only its size.
std::unique_ptr<WindowPixels> make_wayland_window_pixels(SDL_Window* window, wl_display* display,
                                                         wl_surface* surface);

}  // namespace platform::host::sdl
