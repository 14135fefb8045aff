// SPDX-License-Identifier: MIT
#include "wayland/wayland_display.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

namespace platform::host::sdl {
namespace {

class WaylandDisplay final : public DisplayServer {
 public:
  // Without a GPU, GL would be a software rasteriser: frames go to the
  // compositor in shared memory instead. Should that fail and GL be the only
  // way left, its worker threads cost more than they save on a frame this
  // small, so it draws on the calling thread unless told otherwise.
  bool gl_windows() override {
    const bool gpu = gpu_device_present();
    if (!gpu) ::setenv("LP_NUM_THREADS", "0", 0);
    return gpu;
  }
  // SDL's driver asks to quit when the compositor goes away.
  std::string connection_broken(SDL_Window* window) override {
    return display_connection_broken(window);
  }
  int connection_fd(SDL_Window* window) override {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_WAYLAND)
      return -1;
    return wl_display_get_fd(info.info.wl.display);
  }
  // SDL asks for fullscreen on the output its window's place is on.
  bool places_fullscreen() const override { return true; }
  // A configure the compositor sent before it saw the request makes SDL
  // 2.26 leave fullscreen for a moment and pin a fixed-size window to its
  // windowed size, which the compositor then keeps in fullscreen too. A
  // resizable window is not pinned.
  bool resizable_in_fullscreen() const override { return true; }
  std::unique_ptr<DisplayRefresh> refresh(SDL_Window* window) override {
    return make_wayland_refresh(window);
  }
  // SDL puts the window back where it was.
  bool restores_place(SDL_Window*) override { return true; }
};

}  // namespace

std::unique_ptr<DisplayServer> make_wayland_display() { return std::make_unique<WaylandDisplay>(); }

std::string display_connection_broken(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WAYLAND)
    return {};
  const int error = wl_display_get_error(info.info.wl.display);
  if (error == 0) return {};
  return std::string("the Wayland compositor closed the connection (") + std::strerror(error) + ")";
}

}  // namespace platform::host::sdl
