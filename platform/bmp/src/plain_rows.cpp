// SPDX-License-Identifier: MIT
// Stage four for uncompressed files: whole-row copies, flipped to top row
// first, padding bytes zeroed so equal pictures give equal bytes.
#include <algorithm>

#include "checked_size.h"
#include "stages.h"

namespace platform::bmp::detail {

Result<std::vector<std::uint8_t>> read_plain_rows(std::span<const std::uint8_t> file,
                                                  const Geometry& g) {
  const std::size_t available = file.size() - g.off_bits;  // off_bits <= size: read_tables checked
  if (available < g.image_bytes) return fail("pixel data is truncated");

  const auto height = static_cast<std::size_t>(g.header.height);
  // Fits: at most stride * 8 bits.
  const std::size_t used = (static_cast<std::size_t>(g.header.width) * g.header.bit_count + 7) / 8;
  const std::size_t padding = g.stride - used;
  const std::uint8_t* const first = file.data() + g.off_bits;

  std::vector<std::uint8_t> pixels;
  pixels.reserve(g.image_bytes);
  for (std::size_t row = 0; row < height; ++row) {
    const std::size_t stored = g.header.top_down ? row : height - 1 - row;
    const std::uint8_t* source = first + stored * g.stride;
    pixels.insert(pixels.end(), source, source + used);
    pixels.insert(pixels.end(), padding, std::uint8_t{0});
  }
  return pixels;
}

}  // namespace platform::bmp::detail
