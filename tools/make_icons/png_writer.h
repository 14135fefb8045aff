// SPDX-License-Identifier: MIT
// Writes a palette image as a PNG file: 4 bits per pixel, one colour that may
// be fully transparent, and the pixel data in stored (uncompressed) deflate
// blocks, so that no compression library is needed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace icons {

struct PngColour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

struct PaletteImage {
  int width = 0;
  int height = 0;
  std::vector<PngColour> palette;    // 1 to 16 entries
  std::vector<std::uint8_t> pixels;  // width * height indices, top row first
  int transparent = -1;              // the index shown fully transparent, or -1
};

// Empty when the image cannot be written: a size outside 1..kMaxSide, a
// palette outside 1..16 entries, a pixel count that is not width * height, an
// index past the palette or a transparent index past it.
std::vector<std::uint8_t> encode_png(const PaletteImage& image);

inline constexpr int kMaxSide = 4096;

// The checksums the format uses, exposed for the tests.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

}  // namespace icons
