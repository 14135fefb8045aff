// SPDX-License-Identifier: MIT
// The refresh rate of the display a window is on, as it is now, for a host
// that follows it while playing: SDL's current display mode, unless the
// display server knows better (see DisplayServer::refresh). Does not pace
// anything: the host's timeline does.
#pragma once

#include <SDL.h>

#include <memory>

namespace platform::host::sdl {

class DisplayRefresh {
 public:
  virtual ~DisplayRefresh() = default;
  // In hertz; 0 when not known.
  virtual int hz() = 0;
};

// What SDL says of the window's display now.
int sdl_display_refresh_hz(SDL_Window* window);

// That, asked each time.
std::unique_ptr<DisplayRefresh> sdl_display_refresh(SDL_Window* window);

}  // namespace platform::host::sdl
