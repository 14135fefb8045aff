// SPDX-License-Identifier: MIT
// RGB565 widened to 8 bits a channel, by repeating each channel's top bits so
// that 0 stays 0 and full stays 0xFF. Inline and branch-free, so that a loop
// of them turns into vector code.
#pragma once

#include <cstdint>

namespace platform::host {

constexpr std::uint32_t red8_of_rgb565(std::uint16_t p) {
  const std::uint32_t r = (p >> 11) & 0x1Fu;
  return (r << 3) | (r >> 2);
}
constexpr std::uint32_t green8_of_rgb565(std::uint16_t p) {
  const std::uint32_t g = (p >> 5) & 0x3Fu;
  return (g << 2) | (g >> 4);
}
constexpr std::uint32_t blue8_of_rgb565(std::uint16_t p) {
  const std::uint32_t b = p & 0x1Fu;
  return (b << 3) | (b >> 2);
}

// 0xFFRRGGBB.
constexpr std::uint32_t argb_from_rgb565(std::uint16_t p) {
  return 0xFF000000u | (red8_of_rgb565(p) << 16) | (green8_of_rgb565(p) << 8) | blue8_of_rgb565(p);
}

// The bytes R, G, B, 255 in memory order, as a little-endian word
// (0xFFBBGGRR): a canvas's pixels.
constexpr std::uint32_t rgba_bytes_from_rgb565(std::uint16_t p) {
  return 0xFF000000u | (blue8_of_rgb565(p) << 16) | (green8_of_rgb565(p) << 8) | red8_of_rgb565(p);
}

}  // namespace platform::host
