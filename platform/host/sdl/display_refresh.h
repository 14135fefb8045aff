// SPDX-License-Identifier: MIT
// The refresh rate of the display a window is on, as it is now, for a host
// that follows it while playing. SDL 2.26's Wayland driver reads an output's
// mode once, at its start: there the host listens to the compositor's
// outputs itself, on an event queue of its own. Elsewhere SDL's current
// display mode is asked. Does not pace anything: the host's timeline does.
#pragma once

#include <SDL.h>

#include <memory>

namespace platform::host::sdl {

class DisplayRefresh {
 public:
  virtual ~DisplayRefresh() = default;
  // In hertz; 0 when not known.
  virtual int hz() = 0;

  // For the window; never null (SDL's modes when nothing better answers).
  static std::unique_ptr<DisplayRefresh> of(SDL_Window* window);
};

// What SDL says of the window's display now.
int sdl_display_refresh_hz(SDL_Window* window);

}  // namespace platform::host::sdl
