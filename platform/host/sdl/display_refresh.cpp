// SPDX-License-Identifier: MIT
#include "display_refresh.h"

namespace platform::host::sdl {

int sdl_display_refresh_hz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  // A negative index is SDL's error and stops before the mode query; either failure gives 0, which
  // SDL also uses for an unspecified rate.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

namespace {

class SdlRefresh final : public DisplayRefresh {
 public:
  explicit SdlRefresh(SDL_Window* window) : window_(window) {}
  int hz() override { return sdl_display_refresh_hz(window_); }

 private:
  // Not owned; it must outlive this object, since hz() hands it to SDL.
  SDL_Window* window_;
};

}  // namespace

std::unique_ptr<DisplayRefresh> sdl_display_refresh(SDL_Window* window) {
  return std::make_unique<SdlRefresh>(window);
}

}  // namespace platform::host::sdl
