// SPDX-License-Identifier: MIT
// The one place that knows which display servers there are.
#include "display_server.h"

#include <cstdlib>
#include <string_view>

#include "wayland/wayland_display.h"
#include "x11/x11_display.h"

namespace platform::host::sdl {

void name_windows_for_desktop_entry() {
  // SDL 2.26 reads these from the environment only.
  ::setenv("SDL_VIDEO_X11_WMCLASS", QV_APP_ID, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", QV_APP_ID, 0);
}

std::unique_ptr<DisplayServer> make_display_server() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (name == "x11") return make_x11_display();
  if (name == "wayland") return make_wayland_display();
  return std::make_unique<DisplayServer>();
}

}  // namespace platform::host::sdl
