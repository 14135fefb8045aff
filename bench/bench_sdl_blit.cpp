// SPDX-License-Identifier: MIT
// SDL's own software blits on the pixels our device copies in
// bench_device.cpp: an opaque 640 x 480 RGB565 copy and the keyed pictures,
// with and without SDL's run-length acceleration.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_pixels.h"

namespace {

// Times SDL_BlitSurface from RGB565 source surfaces into one frame-sized surface. Each benchmark
// only picks a list of placements and two flags; RunBlits turns the placements into surfaces,
// draws them once over a known frame, compares the result with expected_frame, and then times the
// same drawing. A failed setup or a wrong picture ends in SkipWithError, so no figure comes from
// wrong pixels. Surfaces are owned by smart pointers, which lets the early returns leave nothing
// behind.
struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Null when SDL cannot create the surface; both callers test for it before they write pixels.
SurfacePtr Rgb565(int width, int height) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565));
}

// Goes row by row because pitch may exceed width * 2, while the vector is packed. The vector must
// hold at least w * h pixels.
void Write(SDL_Surface* surface, const std::vector<std::uint16_t>& pixels) {
  for (int y = 0; y < surface->h; ++y)
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface->pitch,
                pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->w),
                static_cast<std::size_t>(surface->w) * 2);
}

// Drops any row padding, so the result can be compared with a packed frame by ==.
std::vector<std::uint16_t> Read(SDL_Surface* surface) {
  std::vector<std::uint16_t> out(static_cast<std::size_t>(surface->w) *
                                 static_cast<std::size_t>(surface->h));
  for (int y = 0; y < surface->h; ++y)
    std::memcpy(out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->w),
                static_cast<const std::uint8_t*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface->pitch,
                static_cast<std::size_t>(surface->w) * 2);
  return out;
}

// Destination and sources as the device's back buffer and pictures; each
// blit lands where ours does. Checked once against the plain rule, then
// timed with every result checked.
void RunBlits(benchmark::State& state, const std::vector<bench::Placement>& placed, bool keyed,
              bool rle) {
  SurfacePtr back = Rgb565(bench::kFrameWidth, bench::kFrameHeight);
  if (!back) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  struct Blit {
    SurfacePtr source;
    SDL_Rect rect;
    int x, y;
  };
  std::vector<Blit> blits;
  for (const bench::Placement& p : placed) {
    // Holds the whole picture; the blit's source rectangle cuts out the placed part.
    SurfacePtr source = Rgb565(p.picture->width, p.picture->height);
    if (!source) {
      state.SkipWithError(SDL_GetError());
      return;
    }
    // Filled before RLE is requested: the pixels of an RLE surface may not be touched without
    // locking it.
    Write(source.get(), p.picture->pixels);
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
    if ((keyed && SDL_SetColorKey(source.get(), SDL_TRUE, 0) != 0) ||
        (rle && SDL_SetSurfaceRLE(source.get(), 1) != 0)) {
      state.SkipWithError(SDL_GetError());
      return;
    }
    blits.push_back({std::move(source), SDL_Rect{p.left, p.top, p.width, p.height}, p.x, p.y});
  }
  auto draw = [&] {
    for (Blit& b : blits) {
      // Rebuilt for each blit, since SDL writes the clipped rectangle back into it.
      SDL_Rect at{b.x, b.y, b.rect.w, b.rect.h};
      if (SDL_BlitSurface(b.source.get(), &b.rect, back.get(), &at) != 0) return false;
    }
    return true;
  };
  const std::vector<std::uint16_t> before = bench::frame_pattern();
  Write(back.get(), before);
  // With RLE, this first draw also makes SDL encode the sources, which keeps that cost out of the
  // timed loop.
  if (!draw() || Read(back.get()) != bench::expected_frame(before, placed, keyed)) {
    state.SkipWithError("the blit failed or drew the wrong pixels");
    return;
  }
  // The frame is not reset between iterations: the key is tested on source pixels, so redrawing
  // costs the same.
  for (auto _ : state) {
    if (!draw()) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    benchmark::ClobberMemory();
  }
  // Pixels skipped by the key count too: a 150 x 150 picture gives 22500 pixels, or 45000 bytes,
  // per iteration.
  bench::set_pixels(state, bench::placed_pixels(placed));
}

void BM_Sdl_OpaqueBlit(benchmark::State& state) {
  RunBlits(state, bench::background_placement(), false, false);
}
BENCHMARK(BM_Sdl_OpaqueBlit);

void BM_Sdl_KeyedRandom150(benchmark::State& state) {
  RunBlits(state, bench::random150_placement(), true, false);
}
BENCHMARK(BM_Sdl_KeyedRandom150);

// Runs of about two pixels give the encoding little to skip at a time.
void BM_Sdl_KeyedRandom150_RLE(benchmark::State& state) {
  RunBlits(state, bench::random150_placement(), true, true);
}
BENCHMARK(BM_Sdl_KeyedRandom150_RLE);

void BM_Sdl_KeyedShape150(benchmark::State& state) {
  RunBlits(state, bench::disc150_placement(), true, false);
}
BENCHMARK(BM_Sdl_KeyedShape150);

void BM_Sdl_KeyedShape150_RLE(benchmark::State& state) {
  RunBlits(state, bench::disc150_placement(), true, true);
}
BENCHMARK(BM_Sdl_KeyedShape150_RLE);

void BM_Sdl_KeyedProgramSprites(benchmark::State& state) {
  RunBlits(state, bench::program_sprite_placements(), true, false);
}
BENCHMARK(BM_Sdl_KeyedProgramSprites);

// One iteration draws all the placements, so the time per pixel is averaged over them.
void BM_Sdl_KeyedProgramSprites_RLE(benchmark::State& state) {
  RunBlits(state, bench::program_sprite_placements(), true, true);
}
BENCHMARK(BM_Sdl_KeyedProgramSprites_RLE);

}  // namespace
