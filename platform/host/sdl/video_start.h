// Starts SDL's video for the host, or refuses to: a driver that shows nothing
// (SDL's offscreen and dummy ones) only when SDL_VIDEODRIVER names it, and no
// Wayland display without an input seat (SDL's own start crashes there).
// Says why on stderr, once. Does not choose among real drivers: SDL does.
#pragma once

#include <string_view>

namespace platform::host::sdl {

// True when the comma-separated SDL_VIDEODRIVER value names `driver` (case
// does not matter). A null or empty value names none.
bool driver_named(const char* requested, std::string_view driver);

// True for SDL's drivers that put nothing on any screen.
bool shows_nothing(std::string_view driver);

// SDL_InitSubSystem(SDL_INIT_VIDEO) under the rules above. False (video not
// started, one line on stderr) when refused or when SDL fails.
bool start_sdl_video();

}  // namespace platform::host::sdl
