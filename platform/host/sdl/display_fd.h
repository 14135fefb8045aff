// SPDX-License-Identifier: MIT
// The descriptor of the connection a window is shown through (X11 or
// Wayland), for a thread that only waits for it to become readable; -1 on
// other drivers.
#pragma once

#include <SDL.h>

namespace platform::host::sdl {

int display_fd(SDL_Window* window);

}  // namespace platform::host::sdl
