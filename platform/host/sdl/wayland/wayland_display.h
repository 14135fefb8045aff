// SPDX-License-Identifier: MIT
// The host's ways on a Wayland compositor: it places windows itself, GL only
// on a GPU (frames go in shared memory otherwise), a window resizable while
// fullscreen, and the compositor's closed connection said as such.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "display_server.h"

namespace platform::host::sdl {

std::unique_ptr<DisplayServer> make_wayland_display();

// The refresh from the compositor's outputs (SDL's driver reads them only at
// its start), or SDL's where they do not answer.
std::unique_ptr<DisplayRefresh> make_wayland_refresh(SDL_Window* window);

// Empty while the connection to the compositor that `window` is shown
// through works (or it is not shown through one); else why it broke.
std::string display_connection_broken(SDL_Window* window);

}  // namespace platform::host::sdl
