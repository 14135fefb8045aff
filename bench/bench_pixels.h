// Pixels shared by the pairs of benchmarks, so that ours and SDL's copy the
// same picture.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace bench {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr std::int64_t kFramePixels = std::int64_t{kFrameWidth} * kFrameHeight;

// Random RGB565 pixels, never black; with `keyed`, about half of them are
// black, the key.
inline std::vector<std::uint16_t> random_pixels(int width, int height, bool keyed) {
  std::vector<std::uint16_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::mt19937 rng(7);
  for (auto& v : out) {
    v = static_cast<std::uint16_t>(rng() | 1u);
    if (keyed && (rng() & 1u)) v = 0;
  }
  return out;
}

// Pixels one iteration handles: the summary compares time per pixel with the
// frame copy's.
inline void set_pixels(benchmark::State& state, std::int64_t pixels) {
  state.counters["pixels"] = static_cast<double>(pixels);
  state.SetBytesProcessed(state.iterations() * pixels * 2);
}

}  // namespace bench
