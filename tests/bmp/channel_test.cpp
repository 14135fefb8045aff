// SPDX-License-Identifier: MIT
// Channel: where a mask sits, and its values widened to 8 bits with full
// scale at 255 and rounding to nearest.
#include <gtest/gtest.h>

#include "platform/bmp/decoder.h"

namespace {

using platform::bmp::Channel;

// For a run of set bits, shift is the place of its lowest bit and bits is its length: 0x7E0 starts
// at bit 5 and is 6 long. An empty mask gives 0 for both.
TEST(Channel, FindsShiftAndWidth) {
  struct Row {
    std::uint32_t mask, shift, bits;
  };
  for (const Row& r :
       {Row{0, 0, 0}, Row{0x1F, 0, 5}, Row{0x7E0, 5, 6}, Row{0xF800, 11, 5}, Row{0x80000000, 31, 1},
        Row{0xFFFFFFFF, 0, 32}, Row{0xFF000000, 24, 8}, Row{0x7FFFFFFE, 1, 30}}) {
    const Channel c = Channel::from_mask(r.mask);
    EXPECT_EQ(c.shift, r.shift) << std::hex << r.mask;
    EXPECT_EQ(c.bits, r.bits) << std::hex << r.mask;
  }
}

TEST(Channel, WidensWithRounding) {
  struct Row {
    std::uint32_t mask, pixel;
    int expected;
  };
  // Each expected value is the field times 255 over its largest value, rounded to nearest: 16 of
  // 31 is 131.6, so 132. The 32-bit rows would overflow a 32-bit product.
  const Row rows[] = {
      {0x1F, 0, 0},
      {0x1F, 1, 8},
      {0x1F, 15, 123},
      {0x1F, 16, 132},
      {0x1F, 31, 255},
      {0x7E0, 1 << 5, 4},
      {0x7E0, 32 << 5, 130},
      {0x7E0, 63 << 5, 255},
      {0x1, 1, 255},
      {0xF, 8, 136},
      {0xFF, 0xAB, 0xAB},
      {0x3FF, 3, 1},
      {0x3FF, 1022, 255},
      {0xFFF, 2048, 128},
      {0xFFFFFFFF, 0x80000000, 128},
      {0xFFFFFFFF, 0x01000000, 1},
      {0xFFFFFFFF, 0xFFFFFFFF, 255},
      // Bits outside the mask do not leak in.
      {0x3E0, 0xFC1F, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Channel::from_mask(r.mask).scale(r.pixel), r.expected)
        << std::hex << r.mask << " " << r.pixel;
  }
}

TEST(Channel, FullScaleIsWhiteAndZeroIsBlackAtEveryWidthAndPlace) {
  for (std::uint32_t bits = 1; bits <= 32; ++bits) {
    // Shifting a 32-bit value by 32 is undefined in C++, so the full width has its own constant.
    const std::uint32_t run = bits == 32 ? 0xFFFFFFFF : (1u << bits) - 1;
    for (std::uint32_t shift = 0; shift + bits <= 32; ++shift) {
      const Channel c = Channel::from_mask(run << shift);
      ASSERT_EQ(c.bits, bits);
      EXPECT_EQ(c.scale(run << shift), 255) << bits << " bits at " << shift;
      // The complement sets each bit outside the mask, so a neighbouring bit leaking in would show
      // as nonzero.
      EXPECT_EQ(c.scale(~(run << shift)), 0) << bits << " bits at " << shift;
    }
  }
}

TEST(Channel, AbsentChannelIsAlwaysZero) {
  const Channel c = Channel::from_mask(0);
  EXPECT_EQ(c.scale(0xFFFFFFFF), 0);
}

}  // namespace
