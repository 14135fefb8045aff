// SPDX-License-Identifier: MIT
// PixelReader over hand-built images: it must never read outside what the
// image really holds, and its fast lookups must agree with Channel.
#include <gtest/gtest.h>

#include "bmp_test_util.h"

namespace bmp_test {
namespace {

using platform::bmp::Channel;
using platform::bmp::Image;
using platform::bmp::PixelReader;

// Builds a sound image by hand, 3 pixels wide and 2 high, for the tests below to read or damage.
// The high nibble is the left pixel, so 0x10 is index 1 then 0: blue, red. Three nibbles take two
// bytes, and the stride of 4 covers those and the padding.
Image four_bit_2x2() {
  Image image;
  image.width = 3;
  image.height = 2;
  image.bit_count = 4;
  image.palette = {kRed, kBlue};
  image.stride = 4;
  image.pixels = {0x10, 0x90, 0, 0,   // blue, red, index 9 (past the palette), -
                  0x01, 0x10, 0, 0};  // red, blue, blue
  return image;
}

TEST(PixelReader, IndexPastTheFilesPaletteIsBlack) {
  const Image image = four_bit_2x2();
  EXPECT_EQ(grid_of(image), (Grid{{kBlue, kRed, kBlack}, {kRed, kBlue, kBlue}}));
}

// Column 3 of row 0 still has a nibble in memory, the low half of 0x90, which is index 0 and would
// read as red. Black there shows that the width is the bound, not the bytes of the row.
TEST(PixelReader, OutsideThePictureIsBlack) {
  const Image image = four_bit_2x2();
  const PixelReader reader(image);
  // One good pixel first, so that the blacks below cannot come from a reader that rejects the
  // whole image.
  ASSERT_EQ(reader.at(0, 0), kBlue);
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, -1}, std::pair{0, 2},
                             std::pair{INT32_MIN, INT32_MAX}}) {
    EXPECT_EQ(reader.at(x, y), kBlack) << x << "," << y;
  }
}

// The number of pixels written is the smaller of the span's length and the picture's width. White
// is not among the picture's colours, so an element still white was not written.
TEST(PixelReader, ReadRowWritesOnlyWhatFits) {
  const Image image = four_bit_2x2();
  const PixelReader reader(image);
  std::vector<Rgb> shorter(2, kWhite);
  reader.read_row(1, shorter);
  EXPECT_EQ(shorter, (std::vector<Rgb>{kRed, kBlue}));

  std::vector<Rgb> longer(5, kWhite);
  reader.read_row(0, longer);
  EXPECT_EQ(longer, (std::vector<Rgb>{kBlue, kRed, kBlack, kWhite, kWhite}));

  std::vector<Rgb> untouched(3, kWhite);
  // Unlike at(), which answers black, a row outside the picture leaves the caller's buffer as it
  // was.
  reader.read_row(2, untouched);
  reader.read_row(-1, untouched);
  EXPECT_EQ(untouched, (std::vector<Rgb>(3, kWhite)));
}

TEST(PixelReader, DoesNotTrustTheSizesOfAHandMadeImage) {
  struct Broken {
    const char* what;
    void (*damage)(Image&);
  };
  // Each damage breaks one relation between the fields. Three 4-bit pixels need 2 bytes, so a
  // stride of 1 is too small; at 32 bits they need 12, and the stride is 4.
  const Broken cases[] = {
      {"pixels hold one row of two", [](Image& i) { i.pixels.resize(4); }},
      {"pixels empty", [](Image& i) { i.pixels.clear(); }},
      {"stride too small for the width", [](Image& i) { i.stride = 1; }},
      {"stride zero", [](Image& i) { i.stride = 0; }},
      {"unknown depth", [](Image& i) { i.bit_count = 7; }},
      {"depth larger than the stride holds", [](Image& i) { i.bit_count = 32; }},
  };
  for (const Broken& c : cases) {
    Image image = four_bit_2x2();
    c.damage(image);
    const PixelReader reader(image);
    // Row 0 survives only the damage that keeps it whole; row 1 never does.
    const bool first_row_kept = std::string(c.what) == "pixels hold one row of two";
    EXPECT_EQ(reader.at(0, 0), first_row_kept ? kBlue : kBlack) << c.what;
    // Undamaged, this pixel is index 1, blue, so black can only come from the damage being
    // noticed.
    EXPECT_EQ(reader.at(2, 1), kBlack) << c.what;
  }
}

// The red mask has bit 0 and bit 31 set, both also set in the pixel. Only bit 0 counts, a one-bit
// channel whose 1 scales to 255; green takes 0x80 from bits 8 to 15 and blue 0x40 from bits 16 to
// 23.
TEST(PixelReader, MaskWithTwoRunsUsesOnlyTheLowest) {
  Image image;
  image.width = 1;
  image.height = 1;
  image.bit_count = 32;
  image.masks = {0x80000001, 0x0000FF00, 0x00FF0000};
  image.stride = 4;
  image.pixels = {0x01, 0x80, 0x40, 0x80};  // 0x80408001
  EXPECT_EQ(platform::bmp::pixel_rgb(image, 0, 0), (Rgb{255, 0x80, 0x40}));
  EXPECT_EQ(Channel::from_mask(0x80000001).mask, 1u);
}

TEST(PixelReader, PaletteLongerThan256IsCut) {
  Image image;
  image.width = 1;
  image.height = 1;
  image.bit_count = 8;
  image.palette.assign(300, kTeal);
  image.stride = 4;
  image.pixels = {255, 0, 0, 0};
  EXPECT_EQ(platform::bmp::pixel_rgb(image, 0, 0), kTeal);
}

// The reader uses lookup tables for channels up to 8 bits and arithmetic
// beyond; every 16-bit value must come out as Channel computes it.
TEST(PixelReader, LookupsAgreeWithChannelForEvery16BitValue) {
  // The channel widths are 5-6-5, 5-5-5, 9-3-4 and 10-2-4, so the last two sets have a red too
  // wide for a lookup table. In the second set bit 15 belongs to no channel and must not change
  // the colour.
  for (const std::array<std::uint32_t, 3> masks :
       {std::array<std::uint32_t, 3>{0xF800, 0x07E0, 0x001F},
        std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F},
        std::array<std::uint32_t, 3>{0xFF80, 0x0070, 0x000F},
        std::array<std::uint32_t, 3>{0xFFC0, 0x0030, 0x000F}}) {
    Image image;
    image.width = 256;
    image.height = 256;
    image.bit_count = 16;
    image.masks = masks;
    image.stride = 512;
    image.pixels.resize(512 * 256);
    // Pixel v holds the value v, low byte first: 0x1234 is stored as 0x34, 0x12 and lands in row
    // 0x12, column 0x34.
    for (std::size_t v = 0; v < 65536; ++v) {
      image.pixels[2 * v] = static_cast<std::uint8_t>(v);
      image.pixels[2 * v + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    const Channel r = Channel::from_mask(masks[0]);
    const Channel g = Channel::from_mask(masks[1]);
    const Channel b = Channel::from_mask(masks[2]);
    const Grid grid = grid_of(image);
    // Counted rather than checked one by one, so a broken mask set gives one failure, not
    // thousands.
    int mismatches = 0;
    for (std::uint32_t v = 0; v < 65536; ++v) {
      const Rgb want{r.scale(v), g.scale(v), b.scale(v)};
      if (!(grid[v / 256][v % 256] == want)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << std::hex << masks[0] << " " << masks[1] << " " << masks[2];
  }
}

}  // namespace
}  // namespace bmp_test
