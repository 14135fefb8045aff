// The BMP decoder behind LoadImageA: bytes in, pixels out. It knows nothing
// of GDI; every byte it reads is untrusted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.h"

namespace platform::bmp {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The picture as a DIB section holds it: the file's own depth (RLE streams
// expanded to plain 8 or 4 bits), its palette and its channel masks.
struct Image {
  std::int32_t width = 0;
  std::int32_t height = 0;                  // always positive
  std::uint16_t bit_count = 0;              // 1, 2, 4, 8, 16, 24 or 32
  std::array<std::uint32_t, 3> masks{};     // red, green, blue for 16 and 32 bits
  std::vector<Rgb> palette;                 // depths up to 8: the entries the file declares
  std::size_t stride = 0;                   // bytes per row, a multiple of 4
  std::vector<std::uint8_t> pixels;         // height rows of stride bytes, top row first
};

// What the headers say, without reading the pixels.
struct Header {
  std::int32_t width = 0;
  std::int32_t height = 0;  // always positive
  bool top_down = false;
  std::uint16_t bit_count = 0;
  std::uint32_t compression = 0;
};

// The largest width or height the decoder accepts.
inline constexpr std::int32_t kMaxDimension = 16384;

Result<Header> probe(std::span<const std::uint8_t> file);
Result<Image> decode(std::span<const std::uint8_t> file);

}  // namespace platform::bmp
