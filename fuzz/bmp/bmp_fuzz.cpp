// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the decoder and checks what a caller relies on:
// no crash, probe() and decode() agree, and a decoded Image's sizes are
// consistent enough to read every pixel of it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bmp/decoder.h"

namespace {

// RLE streams may legally claim 2 Mi pixels in a few bytes; such inputs
// only make each run slow without reaching new code. The picture limits
// themselves are tested at and past each limit outside the fuzzers.
constexpr std::int64_t kMaxFuzzedRlePixels = std::int64_t{1} << 18;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const auto header = platform::bmp::probe(file);
  if (header.ok()) {
    const auto& h = header.value();
    const bool rle = h.compression == 1 || h.compression == 2;
    if (rle && std::int64_t{h.width} * h.height > kMaxFuzzedRlePixels) return 0;
  }

  const auto image = platform::bmp::decode(file);
  if (!image.ok()) {
    require(!image.error().reason.empty());
    return 0;
  }
  require(header.ok());
  const platform::bmp::Image& i = image.value();
  const platform::bmp::Header& h = header.value();
  require(i.width == h.width && i.height == h.height && i.bit_count == h.bit_count);
  require(i.width > 0 && i.height > 0 && i.width <= platform::bmp::kMaxDimension &&
          i.height <= platform::bmp::kMaxDimension);
  require(i.stride % 4 == 0 && i.stride * 8 >= static_cast<std::size_t>(i.width) * i.bit_count);
  require(i.pixels.size() == i.stride * static_cast<std::size_t>(i.height));
  require(i.palette.size() <= (i.bit_count <= 8 ? (1u << i.bit_count) : 0u));

  const platform::bmp::PixelReader reader(i);
  std::vector<platform::bmp::Rgb> row(static_cast<std::size_t>(i.width));
  unsigned sum = 0;
  for (std::int32_t y = 0; y < i.height; ++y) {
    reader.read_row(y, row);
    sum += row.front().red + row.back().blue;
  }
  // Keeps the reads from being optimised away.
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
