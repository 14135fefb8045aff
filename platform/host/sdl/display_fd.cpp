// SPDX-License-Identifier: MIT
#include "display_fd.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

namespace platform::host::sdl {

int display_fd(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads the version to learn which layout of the struct the caller was built
  // with, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return -1;
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
  if (info.subsystem == SDL_SYSWM_WAYLAND) return wl_display_get_fd(info.info.wl.display);
  return -1;
}

}  // namespace platform::host::sdl
