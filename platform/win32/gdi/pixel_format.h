// SPDX-License-Identifier: MIT
// Pixel formats of a Target: reading and writing raw pixel values, turning
// them into COLORREFs and back, one pixel at a time or a row span at a time.
// Row kernels switch on the depth once per span, never per pixel.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "platform/cpu/level.h"
#include "platform/win32/gdi_target.h"

namespace platform::gdi::detail {

// Whether a target can be drawn into: a known depth, rows that fit the
// stride, a palette for indexed depths, sound masks for 16 and 32 bits.
bool is_valid(const Target& target);

struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int width = 0;
};

// The format of a valid target, masks filled in where the target leaves
// them to the depth's defaults (16 bits: 5-5-5; 24 and 32: 8-8-8).
struct Layout {
  int bits = 0;
  bool indexed = false;
  Channel red, green, blue;
  const RGBQUAD* palette = nullptr;
  std::uint32_t palette_size = 0;  // at most 1 << bits
};
Layout layout_of(const Target& target);

// Channels of `mask`: a nonzero run of contiguous bits, or nullopt-like
// width 0 when it is not one.
Channel channel_of(std::uint32_t mask);

// Same pixels mean the same colours: equal depth and masks, equal palettes.
bool same_format(const Layout& a, const Layout& b);

// 24 bits, or 32 bits with red, green and blue in bytes 2, 1 and 0.
bool has_byte_channels(const Layout& layout);

inline std::uint8_t* row_at(const Target& target, std::int32_t y) {
  return target.top_row + static_cast<std::ptrdiff_t>(y) * target.stride;
}

std::uint32_t read_raw(const Target& target, std::int32_t x, std::int32_t y);
void write_raw(const Target& target, std::int32_t x, std::int32_t y, std::uint32_t raw);

COLORREF colour_of(const Layout& layout, std::uint32_t raw);
// Indexed formats give the nearest palette entry (the first of equals).
std::uint32_t raw_of(const Layout& layout, COLORREF colour);

// Row kernels. `row` is the first byte of a row; x counts pixels.
void fetch_span(int bits, const std::uint8_t* row, std::int32_t x, int count, std::uint32_t* raw);
void fetch_gather(int bits, const std::uint8_t* row, const std::int32_t* xs, int count,
                  std::uint32_t* raw);
void store_span(int bits, std::uint8_t* row, std::int32_t x, int count, const std::uint32_t* raw);

// Raw values to colours for many pixels, with the tables built once.
class Decoder {
 public:
  explicit Decoder(const Layout& layout);
  void decode(const std::uint32_t* raw, int count, COLORREF* colours) const;

 private:
  Layout layout_;
  std::array<COLORREF, 256> palette_{};
  std::array<std::array<std::uint8_t, 256>, 3> expand_{};
  std::array<int, 3> drop_{};  // channel bits beyond 8 that are dropped first
};

// The level of the byte-channel conversions into the display's formats
// (conversions.h): that of platform::cpu::level(), or the highest below
// it that GDI has.
cpu::Level conversion_level();

// Colours to raw values for many pixels, with the tables built once.
class Encoder {
 public:
  explicit Encoder(const Layout& layout);
  void encode(const COLORREF* colours, int count, std::uint32_t* raw) const;
  // Straight from source pixels of `step` bytes that hold blue, green and
  // red in their first three bytes (24 bits, 8-8-8 in 32) into `count`
  // pixels of a row starting at `destination`, skipping the COLORREF step.
  // Masked formats only.
  void encode_bytes(const std::uint8_t* source, int step, int count,
                    std::uint8_t* destination) const;

 private:
  Layout layout_;
  std::array<std::array<std::uint32_t, 256>, 3> place_{};  // channel byte -> bits in place
};

}  // namespace platform::gdi::detail
