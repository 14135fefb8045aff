// SPDX-License-Identifier: MIT
// The host's ways on the X server: its own map, focus, frame and fullscreen
// requests, the screen's monitors from RandR, a refit where no window
// manager runs, and the program's own end when the connection breaks.
#pragma once

#include <memory>

#include "display_server.h"

namespace platform::host::sdl {

std::unique_ptr<DisplayServer> make_x11_display();

}  // namespace platform::host::sdl
