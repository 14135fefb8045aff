// SPDX-License-Identifier: MIT
// SDL's windows, renderers, textures and surfaces owned like any other
// object: freed by SDL's own call for each when the owner goes.
#pragma once

#include <SDL.h>

#include <memory>

namespace platform::host::sdl {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

}  // namespace platform::host::sdl
