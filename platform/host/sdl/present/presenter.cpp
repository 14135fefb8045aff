// SPDX-License-Identifier: MIT
// Chooses how frames reach the screen. Does not present anything itself.
#include "present/presenter.h"

#include "gl_probe.h"

namespace platform::host::sdl {

std::unique_ptr<Presenter> Presenter::create(SDL_Window* window, Clock::duration refresh,
                                             bool gl_on_gpu) {
  const auto renderer = [window] {
    return SdlPtr<SDL_Renderer>(
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  };
  if (gl_on_gpu) {
    SdlPtr<SDL_Renderer> gpu = renderer();
    if (gpu && !rasterises_on_cpu(gpu.get())) {
      if (auto presenter = make_renderer_presenter(std::move(gpu), refresh)) return presenter;
    }
  }
  if (auto presenter = make_framebuffer_presenter(window)) return presenter;
  // No pixels of the window's own: a renderer is the only way left, even
  // one that rasterises on the CPU.
  return make_renderer_presenter(renderer(), refresh);
}

}  // namespace platform::host::sdl
