// SPDX-License-Identifier: MIT
// The reference every figure is compared with: copying one 640 x 480 x 2-byte
// frame with memcpy, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_pixels.h"

namespace {

constexpr std::size_t kFrameBytes = static_cast<std::size_t>(bench::kFramePixels) * 2;

void BM_Memcpy_Frame(benchmark::State& state) {
  std::vector<std::uint8_t> from(kFrameBytes, 0x5A);
  std::vector<std::uint8_t> to(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  bench::set_pixels(state, bench::kFramePixels);
}
BENCHMARK(BM_Memcpy_Frame);

}  // namespace
