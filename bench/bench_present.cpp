// SPDX-License-Identifier: MIT
// Presentation of one 640 x 480 RGB565 frame on SDL's offscreen or dummy
// video driver (chosen here when none is set). Ours: the SDL host in
// fullscreen, which converts and scales the frame into the window's
// framebuffer and updates it. SDL's: its window-surface path, the frame
// blitted 1:1 into a 640 x 480 window's surface, and scaled into one of the
// size our fullscreen window has, so that both do the same work.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_pixels.h"
#include "platform/host/sdl_host.h"

namespace {

void ChooseDriver() {
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) ::setenv("SDL_VIDEODRIVER", "dummy", 1);
}

void BM_Ours_Present(benchmark::State& state) {
  ChooseDriver();
  std::unique_ptr<platform::host::Host> host = platform::host::make_sdl_host();
  const platform::host::WindowId window = host->create_window({"Bench", 0, 0, 640, 480});
  if (window == 0 || (host->show_window(window, true), !host->enter_fullscreen(window, 640, 480))) {
    state.SkipWithError("SDL video did not start");
    return;
  }
  const std::vector<std::uint16_t> pixels =
      bench::random_picture(bench::kFrameWidth, bench::kFrameHeight, false).pixels;
  const platform::host::FrameView frame{pixels.data(), bench::kFrameWidth, bench::kFrameHeight,
                                        bench::kFrameWidth * 2};
  for (auto _ : state) {
    host->present(frame);
    benchmark::ClobberMemory();
  }
  bench::set_pixels(state, bench::kFramePixels);
}
BENCHMARK(BM_Ours_Present);

struct SdlVideo {
  bool started = false;
  SdlVideo() {
    ChooseDriver();
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  ~SdlVideo() {
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

void RunSdlPresent(benchmark::State& state, bool desktop_size) {
  SdlVideo video;
  SDL_DisplayMode desktop{};
  if (!video.started || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
    state.SkipWithError("SDL video did not start");
    return;
  }
  const int width = desktop_size ? desktop.w : bench::kFrameWidth;
  const int height = desktop_size ? desktop.h : bench::kFrameHeight;
  SDL_Window* window = SDL_CreateWindow("Bench", 0, 0, width, height, SDL_WINDOW_SHOWN);
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, bench::kFrameWidth, bench::kFrameHeight,
                                                      16, SDL_PIXELFORMAT_RGB565);
  if (window == nullptr || frame == nullptr) {
    state.SkipWithError(SDL_GetError());
  } else {
    const std::vector<std::uint16_t> pixels =
        bench::random_picture(bench::kFrameWidth, bench::kFrameHeight, false).pixels;
    for (int y = 0; y < frame->h; ++y)
      SDL_memcpy(
          static_cast<std::uint8_t*>(frame->pixels) + static_cast<std::ptrdiff_t>(y) * frame->pitch,
          pixels.data() + static_cast<std::size_t>(y) * bench::kFrameWidth, bench::kFrameWidth * 2);
    for (auto _ : state) {
      SDL_Surface* screen = SDL_GetWindowSurface(window);
      if (screen == nullptr) {
        state.SkipWithError(SDL_GetError());
        break;
      }
      // Our host letterboxes; a 4:3 desktop takes the whole screen either way.
      const int ok = desktop_size ? SDL_BlitScaled(frame, nullptr, screen, nullptr)
                                  : SDL_BlitSurface(frame, nullptr, screen, nullptr);
      if (ok != 0 || SDL_UpdateWindowSurface(window) != 0) {
        state.SkipWithError(SDL_GetError());
        break;
      }
    }
  }
  if (frame != nullptr) SDL_FreeSurface(frame);
  if (window != nullptr) SDL_DestroyWindow(window);
  bench::set_pixels(state, bench::kFramePixels);
}

void BM_Sdl_Present(benchmark::State& state) { RunSdlPresent(state, false); }
BENCHMARK(BM_Sdl_Present);

void BM_Sdl_PresentScaled(benchmark::State& state) { RunSdlPresent(state, true); }
BENCHMARK(BM_Sdl_PresentScaled);

}  // namespace
