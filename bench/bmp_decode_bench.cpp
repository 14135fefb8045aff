// SPDX-License-Identifier: MIT
// The BMP decoder at the program's picture size: a 640 x 480 file decoded
// from memory, next to BM_Memcpy_Frame. Plain rows should cost about one
// copy of their bytes; RLE and the Rgb row reader are shown for scale.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../tests/support/bmp_builder.h"
#include "platform/bmp/decoder.h"

namespace {

using test_support::BmpBuilder;

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;

std::vector<std::uint8_t> plain_file(std::uint16_t bits) {
  BmpBuilder b;
  b.size(kWidth, kHeight).bits(bits);
  if (bits == 8) b.palette(std::vector<test_support::BmpColor>(256, {10, 20, 30}));
  const std::size_t row_bytes = static_cast<std::size_t>(kWidth) * bits / 8;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    std::vector<std::uint8_t> row(row_bytes);
    for (std::size_t x = 0; x < row_bytes; ++x)
      row[x] = static_cast<std::uint8_t>(x * 7 + static_cast<std::size_t>(y));
    b.row(std::move(row));
  }
  return b.build();
}

// Runs of 16 pixels, each row ended by an end of line.
std::vector<std::uint8_t> rle8_file() {
  std::vector<std::uint8_t> stream;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; x += 16) {
      stream.push_back(16);
      stream.push_back(static_cast<std::uint8_t>(x / 16 + y));
    }
    stream.push_back(0);
    stream.push_back(0);
  }
  stream.push_back(0);
  stream.push_back(1);
  return BmpBuilder{}
      .size(kWidth, kHeight)
      .bits(8)
      .compression(test_support::kBiRle8)
      .palette(std::vector<test_support::BmpColor>(256))
      .raw_pixels(stream)
      .build();
}

void decode_file(benchmark::State& state, const std::vector<std::uint8_t>& file) {
  for (auto _ : state) {
    auto image = platform::bmp::decode(file);
    if (!image.ok()) {
      state.SkipWithError(image.error().reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(image.value().pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight *
                          static_cast<std::int64_t>(state.range(0)) / 8);
}

void BM_BmpDecode_Plain(benchmark::State& state) {
  const auto file = plain_file(static_cast<std::uint16_t>(state.range(0)));
  decode_file(state, file);
}
BENCHMARK(BM_BmpDecode_Plain)->Arg(8)->Arg(16)->Arg(24)->Arg(32);

void BM_BmpDecode_Rle8(benchmark::State& state) { decode_file(state, rle8_file()); }
BENCHMARK(BM_BmpDecode_Rle8)->Arg(8);

// Every row of a decoded picture turned into Rgb, as a stretch from a DIB would.
void BM_BmpReadRows(benchmark::State& state) {
  const auto image = platform::bmp::decode(plain_file(static_cast<std::uint16_t>(state.range(0))));
  if (!image.ok()) {
    state.SkipWithError(image.error().reason.c_str());
    return;
  }
  const platform::bmp::PixelReader reader(image.value());
  std::vector<platform::bmp::Rgb> row(kWidth);
  for (auto _ : state) {
    for (std::int32_t y = 0; y < kHeight; ++y) {
      reader.read_row(y, row);
      benchmark::DoNotOptimize(row.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_BmpReadRows)->Arg(8)->Arg(16)->Arg(24)->Arg(32);

}  // namespace
