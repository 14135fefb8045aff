// SDL's own software blits on the pixels our device copies in
// bench_device.cpp: an opaque 640 x 480 RGB565 copy and a keyed 150 x 150
// sprite, with and without SDL's run-length acceleration.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_pixels.h"

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr Rgb565(int width, int height) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565));
}

SurfacePtr Picture(int width, int height, bool keyed) {
  SurfacePtr surface = Rgb565(width, height);
  if (!surface) return surface;
  const std::vector<std::uint16_t> pixels = bench::random_pixels(width, height, keyed);
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                static_cast<std::size_t>(width) * 2);
  return surface;
}

// Destination and source as the device's back buffer and picture; the blit
// lands where ours does.
void RunBlit(benchmark::State& state, int width, int height, int x, int y, bool keyed, bool rle) {
  SurfacePtr back = Rgb565(bench::kFrameWidth, bench::kFrameHeight);
  SurfacePtr picture = Picture(width, height, keyed);
  if (!back || !picture) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_NONE);
  if ((keyed && SDL_SetColorKey(picture.get(), SDL_TRUE, 0) != 0) ||
      (rle && SDL_SetSurfaceRLE(picture.get(), 1) != 0)) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Rect source{0, 0, width, height};
  for (auto _ : state) {
    SDL_Rect at{x, y, width, height};
    benchmark::DoNotOptimize(SDL_BlitSurface(picture.get(), &source, back.get(), &at));
    benchmark::ClobberMemory();
  }
  bench::set_pixels(state, std::int64_t{width} * height);
}

void BM_Sdl_OpaqueBlit(benchmark::State& state) {
  RunBlit(state, bench::kFrameWidth, bench::kFrameHeight, 0, 0, false, false);
}
BENCHMARK(BM_Sdl_OpaqueBlit);

void BM_Sdl_KeyedBlit150(benchmark::State& state) { RunBlit(state, 150, 150, 245, 165, true, false); }
BENCHMARK(BM_Sdl_KeyedBlit150);

void BM_Sdl_KeyedBlit150_RLE(benchmark::State& state) {
  RunBlit(state, 150, 150, 245, 165, true, true);
}
BENCHMARK(BM_Sdl_KeyedBlit150_RLE);

}  // namespace
