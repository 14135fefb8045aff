// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <vector>

#include "screens.h"

namespace platform::host::sdl {

// The X server's monitors through `window`'s connection (null: one of its
// own, made and closed here), each with the part of it the desktop leaves
// usable; SDL's displays where RandR 1.5 gives none.
std::vector<Screen> x11_screens(SDL_Window* window);

}  // namespace platform::host::sdl
