// SPDX-License-Identifier: MIT
// What writing the back buffer alone costs for the program's sprites: one
// aligned 32-byte store into every cache line that a visible pixel of the
// sprite and the airplane frame falls in, at their scene positions, with
// nothing read. No keyed blit of those pictures can write less.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_pixels.h"

namespace {

constexpr std::size_t kLine = 64;
typedef std::uint8_t Store __attribute__((vector_size(32)));

// The cache lines of `frame` (640 x 480 RGB565, rows packed) that hold a
// visible pixel of the placements, each once per row, top to bottom.
std::vector<std::uint8_t*> VisibleLines(std::uint8_t* frame,
                                        const std::vector<bench::Placement>& placed) {
  std::vector<std::uint8_t*> lines;
  for (const bench::Placement& p : placed)
    for (int y = 0; y < p.height; ++y) {
      std::uint8_t* last = nullptr;
      for (int x = 0; x < p.width; ++x) {
        if (p.picture
                ->pixels[static_cast<std::size_t>((p.top + y) * p.picture->width + p.left + x)] ==
            0)
          continue;
        const std::size_t at = (static_cast<std::size_t>(p.y + y) * bench::kFrameWidth +
                                static_cast<std::size_t>(p.x + x)) *
                               2;
        std::uint8_t* line = frame + at / kLine * kLine;
        if (line != last) lines.push_back(line);
        last = line;
      }
    }
  return lines;
}

void BM_Floor_ProgramSpriteLines(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(bench::kFramePixels) * 2;
  auto* frame = static_cast<std::uint8_t*>(std::aligned_alloc(kLine, bytes));
  if (frame == nullptr) {
    state.SkipWithError("no frame");
    return;
  }
  std::memset(frame, 0, bytes);
  const std::vector<bench::Placement> placed = bench::program_sprite_placements();
  const std::vector<std::uint8_t*> lines = VisibleLines(frame, placed);
  Store value;
  for (std::size_t i = 0; i < sizeof value; ++i) value[i] = static_cast<std::uint8_t>(0xA5 ^ i);
  for (auto _ : state) {
    for (std::uint8_t* line : lines) *reinterpret_cast<Store*>(line) = value;
    benchmark::ClobberMemory();
  }
  for (const std::uint8_t* line : lines)
    if (std::memcmp(line, &value, sizeof value) != 0) {
      state.SkipWithError("a line was not written");
      break;
    }
  state.counters["lines"] = static_cast<double>(lines.size());
  bench::set_pixels(state, bench::placed_pixels(placed));
  std::free(frame);
}
BENCHMARK(BM_Floor_ProgramSpriteLines);

}  // namespace
