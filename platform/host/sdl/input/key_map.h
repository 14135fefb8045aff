// SPDX-License-Identifier: MIT
// SDL key symbols to Win32 virtual-key codes. Only the keys a desktop program
// of this kind reacts to are mapped; every other key answers 0 and is dropped.
#pragma once

#include <SDL.h>

namespace platform::host::sdl {

// The Win32 virtual-key code for an SDL key symbol, or 0 when unmapped.
int virtual_key_for(SDL_Keycode symbol);

}  // namespace platform::host::sdl
