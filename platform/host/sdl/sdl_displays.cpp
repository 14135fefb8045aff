// SPDX-License-Identifier: MIT
// The screens as SDL lists them: its displays, in its order.
#include "screens.h"

namespace platform::host::sdl {
namespace {

Rect from_sdl(const SDL_Rect& r) { return Rect{r.x, r.y, r.w, r.h}; }

}  // namespace

std::vector<Screen> sdl_displays() {
  std::vector<Screen> screens;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
    SDL_Rect usable = bounds;
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
      usable = bounds;
    const char* name = SDL_GetDisplayName(i);
    screens.push_back(Screen{name ? name : "", from_sdl(bounds), from_sdl(usable)});
  }
  return screens;
}

}  // namespace platform::host::sdl
