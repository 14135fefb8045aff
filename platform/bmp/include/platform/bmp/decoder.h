// SPDX-License-Identifier: MIT
// The BMP decoder behind LoadImageA: bytes in, pixels out. It knows nothing
// of GDI; every byte it reads is untrusted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bmp/limits.h"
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
// A palette may be shorter than its depth can index; an index past its end
// means black (PixelReader does so). Masks are non-zero, contiguous and
// disjoint. For 24 bits the masks are zero and pixels are blue, green, red
// bytes. Padding bytes are zero.
struct Image {
  std::int32_t width = 0;
  std::int32_t height = 0;               // always positive
  std::uint16_t bit_count = 0;           // 1, 2, 4, 8, 16, 24 or 32
  std::array<std::uint32_t, 3> masks{};  // red, green, blue for 16 and 32 bits
  std::vector<Rgb> palette;              // depths up to 8: the entries the file declares
  std::size_t stride = 0;                // bytes per row, a multiple of 4
  std::vector<std::uint8_t> pixels;      // height rows of stride bytes, top row first
};

// What the headers say, without reading the pixels.
struct Header {
  std::int32_t width = 0;
  std::int32_t height = 0;  // always positive
  bool top_down = false;
  std::uint16_t bit_count = 0;
  std::uint32_t compression = 0;
};

// Reads the file and info headers only and checks them as decode() would;
// the colour table and pixels are not looked at.
Result<Header> probe(std::span<const std::uint8_t> file);
// The whole picture, or the reason it was refused. Never a partial picture.
Result<Image> decode(std::span<const std::uint8_t> file);

// One channel of a bit-field pixel, widened to 8 bits so that full scale is
// 255: a value v of n bits becomes (v * 255 + (2^n - 1) / 2) / (2^n - 1).
struct Channel {
  std::uint32_t mask = 0;
  std::uint32_t shift = 0;
  std::uint32_t bits = 0;  // 0 for an absent channel

  // decode() gives only contiguous masks; of any other mask the channel keeps
  // the lowest run of bits, so a hand-made Image cannot widen past 8 bits.
  static constexpr Channel from_mask(std::uint32_t mask) {
    Channel c;
    if (mask == 0) return c;
    while (((mask >> c.shift) & 1u) == 0) ++c.shift;
    while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1u) != 0) ++c.bits;
    c.mask = static_cast<std::uint32_t>(((std::uint64_t{1} << c.bits) - 1) << c.shift);
    return c;
  }

  constexpr std::uint8_t scale(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint64_t full = (std::uint64_t{1} << bits) - 1;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((value * 255 + full / 2) / full);
  }
};

// Turns pixels of one Image into Rgb, a row at a time for blits or one pixel
// for tests. Built once per image (it precomputes the lookups); it keeps a
// pointer to the image, which must outlive it and not change meanwhile.
class PixelReader {
 public:
  explicit PixelReader(const Image& image);

  // Black outside the picture.
  Rgb at(std::int32_t x, std::int32_t y) const;
  // The first min(width, out.size()) pixels of row y (top row 0); nothing
  // is written for a row outside the picture.
  void read_row(std::int32_t y, std::span<Rgb> out) const;

 private:
  // Pixels first .. first + count of a row already known to lie inside.
  void convert(const std::uint8_t* row, std::size_t first, std::size_t count, Rgb* out) const;

  const Image* image_;
  std::array<Rgb, 256> palette_{};  // padded with black past the file's entries
  std::array<Channel, 3> channels_{};
  // Widened values for channels of up to 8 bits, indexed by the raw value.
  std::array<std::array<std::uint8_t, 256>, 3> widened_{};
  bool use_widened_ = false;
  std::int32_t readable_rows_ = 0;  // rows that the pixel buffer really holds
};

// One pixel, for tests and one-off look-ups (builds a PixelReader each time).
Rgb pixel_rgb(const Image& image, std::int32_t x, std::int32_t y);

}  // namespace platform::bmp
