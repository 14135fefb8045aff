// SPDX-License-Identifier: MIT
#include "rgb565.h"

#include <gtest/gtest.h>

#include <cstring>

namespace platform::host {
namespace {

// The same widening in both byte orders: 0xFFRRGGBB for the screen's
// framebuffer, the bytes R, G, B, 255 for a canvas.
TEST(Rgb565, WidensEachChannelByRepeatingItsTopBitsInBothOrders) {
  const struct {
    std::uint16_t in;
    std::uint32_t argb;
    unsigned char rgba[4];
  } cases[] = {
      {0x0000, 0xFF000000, {0x00, 0x00, 0x00, 0xFF}},
      {0xFFFF, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0xF800, 0xFFFF0000, {0xFF, 0x00, 0x00, 0xFF}},
      {0x07E0, 0xFF00FF00, {0x00, 0xFF, 0x00, 0xFF}},
      {0x001F, 0xFF0000FF, {0x00, 0x00, 0xFF, 0xFF}},
      {0x8410, 0xFF848284, {0x84, 0x82, 0x84, 0xFF}},
      {0x0821, 0xFF080408, {0x08, 0x04, 0x08, 0xFF}},
      {0x7BEF, 0xFF7B7D7B, {0x7B, 0x7D, 0x7B, 0xFF}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(argb_from_rgb565(c.in), c.argb) << std::hex << c.in;
    const std::uint32_t word = rgba_bytes_from_rgb565(c.in);
    unsigned char bytes[4];
    std::memcpy(bytes, &word, sizeof bytes);  // little-endian, as the browser's memory is
    EXPECT_EQ(0, std::memcmp(bytes, c.rgba, 4)) << std::hex << c.in;
  }
}

}  // namespace
}  // namespace platform::host
