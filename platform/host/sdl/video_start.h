// SPDX-License-Identifier: MIT
// Starts SDL's video for the host, or refuses to: a driver that shows nothing
// (SDL's offscreen and dummy ones) only when SDL_VIDEODRIVER names it, and no
// Wayland display without an input seat (SDL's own start crashes there).
// Notes why for the start-up failure line. Does not choose among real
// drivers: SDL does; then the display server it started on is chosen here,
// the one place that knows them all.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display_server.h"

namespace platform::host::sdl {

// True when the comma-separated SDL_VIDEODRIVER value names `driver` (case
// does not matter). A null or empty value names none.
bool driver_named(const char* requested, std::string_view driver);

// True for SDL's drivers that put nothing on any screen.
bool shows_nothing(std::string_view driver);

// The X screen an X display name asks for (":1.1" asks for screen 1); 0 when
// it names none or is not an X display name.
int x11_screen_named(const char* display);

// Why no display was found, naming the displays that SDL tried: the X one
// `display` names (DISPLAY) and the Wayland one `wayland_display` names
// (WAYLAND_DISPLAY; unset, SDL tries wayland-0), each only where `requested`
// (SDL_VIDEODRIVER) leaves SDL free to try it.
std::string no_display_reason(const char* requested, const char* display,
                              const char* wayland_display);

// Why the program cannot run with the descriptors it may still open, if it
// cannot.
std::optional<std::string> scarce_descriptors();

// SDL_InitSubSystem(SDL_INIT_VIDEO) under the rules above, and the display
// server SDL started on. Null (video not started, the reason noted) when
// refused or when SDL fails.
std::unique_ptr<DisplayServer> start_sdl_video();

}  // namespace platform::host::sdl
