// SPDX-License-Identifier: MIT
// Small valid files of every header kind, depth and layout, decoded and
// compared pixel for pixel with what their bytes say.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bmp_test_util.h"

namespace bmp_test {
namespace {

using platform::bmp::decode;
using platform::bmp::Image;
using Masks = std::array<std::uint32_t, 3>;

// Expected for 24-bit and palette images, whose pixels are not split by masks.
constexpr Masks kNoMasks{0, 0, 0};
// Red, green and blue as five bits each, the layout expected of 16-bit files without bitfields.
// Bit 15 belongs to no channel.
constexpr Masks k555{0x7C00, 0x03E0, 0x001F};
constexpr Masks k888{0xFF0000, 0x00FF00, 0x0000FF};

// One file and what decoding it should give. The expected grid is top row first whichever way the
// file stores its rows, and it also supplies the expected width and height, so it needs at least
// one row and rows of equal length.
struct ValidCase {
  std::string name;
  Bytes file;
  std::uint16_t bit_count;
  Masks masks;
  std::size_t palette_size;
  Grid expected;
};

// GoogleTest finds this by argument-dependent lookup, so a failure prints the case's name and not
// the contents of the struct.
void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }

// A palette whose entry i is a colour nobody would pick by accident.
std::vector<BmpColor> ramp(std::size_t entries) {
  std::vector<BmpColor> out;
  for (std::size_t i = 0; i < entries; ++i) {
    out.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                   static_cast<std::uint8_t>(i / 2)});
  }
  return out;
}
// Must stay in step with ramp(), since the palette cases build the file with one and the expected
// grid with the other. Entry 200 is (200, 55, 100). Indices stop at 255, the last for which 255 -
// i does not wrap.
Rgb ramp_at(unsigned i) {
  return Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
             static_cast<std::uint8_t>(i / 2)};
}

// The builder is given rows in the order they are seen, top first, for both bottom-up and top-down
// files, so the row() calls read in the same order as the expected grid. Names must be unique,
// because they become test names.
std::vector<ValidCase> valid_cases() {
  using B = BmpBuilder;
  std::vector<ValidCase> cases;
  // Two pixels take 6 bytes, so each stored row is padded to 8.
  cases.push_back({"info24_bottom_up",
                   B{}.size(2, 2)
                       .bits(24)
                       .row(B::bgr24({bc(kRed), bc(kGreen)}))
                       .row(B::bgr24({bc(kBlue), bc(kWhite)}))
                       .build(),
                   24,
                   kNoMasks,
                   0,
                   {{kRed, kGreen}, {kBlue, kWhite}}});
  // Three pixels take 9 bytes and are padded to 12. A reader that skipped the padding wrongly
  // would go astray in the second row, and one that ignored the direction would swap the rows.
  cases.push_back({"info24_top_down_padded_rows",
                   B{}.size(3, 2)
                       .bits(24)
                       .top_down()
                       .row(B::bgr24({bc(kRed), bc(kGreen), bc(kBlue)}))
                       .row(B::bgr24({bc(kWhite), bc(kBlack), bc(kTeal)}))
                       .build(),
                   24,
                   kNoMasks,
                   0,
                   {{kRed, kGreen, kBlue}, {kWhite, kBlack, kTeal}}});
  cases.push_back({"core24",
                   B{}.header(BmpHeader::kCore)
                       .size(2, 1)
                       .bits(24)
                       .row(B::bgr24({bc(kOlive), bc(kBlue)}))
                       .build(),
                   24,
                   kNoMasks,
                   0,
                   {{kOlive, kBlue}}});
  // Palette entries after a core header are three bytes, not four. Reading them as four would
  // spoil the second colour, and both are used here.
  cases.push_back({"core1_triples",
                   B{}.header(BmpHeader::kCore)
                       .size(3, 2)
                       .bits(1)
                       .palette({bc(kTeal), bc(kOlive)})
                       .row(B::indices(1, {0, 1, 1}))
                       .row(B::indices(1, {1, 0, 0}))
                       .build(),
                   1,
                   kNoMasks,
                   2,
                   {{kTeal, kOlive, kOlive}, {kOlive, kTeal, kTeal}}});
  // A core header has no field for the number of colours, so the palette has the full 16 entries
  // that 4 bits can address. Index 7 sits in the high half of the second byte.
  cases.push_back({"core4_full_palette",
                   B{}.header(BmpHeader::kCore)
                       .size(3, 1)
                       .bits(4)
                       .palette(ramp(16))
                       .row(B::indices(4, {15, 0, 7}))
                       .build(),
                   4,
                   kNoMasks,
                   16,
                   {{ramp_at(15), ramp_at(0), ramp_at(7)}}});
  cases.push_back(
      {"core8_full_palette",
       B{}.header(BmpHeader::kCore).size(2, 1).bits(8).palette(ramp(256)).row({200, 3}).build(),
       8,
       kNoMasks,
       256,
       {{ramp_at(200), ramp_at(3)}}});
  // Eight pixels fill the first byte and the ninth is the top bit of the second, so the last white
  // pixel shows that the reader moved on.
  cases.push_back({"info1_row_crosses_a_byte",
                   B{}.size(9, 1)
                       .bits(1)
                       .palette({bc(kBlack), bc(kWhite)})
                       .row(B::indices(1, {1, 0, 1, 0, 1, 0, 1, 0, 1}))
                       .build(),
                   1,
                   kNoMasks,
                   2,
                   {{kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite}}});
  // Four indices fit in a byte, highest bits first: 0, 1, 2, 3 is 0x1B. The fifth starts a second
  // byte.
  cases.push_back({"info2",
                   B{}.size(5, 2)
                       .bits(2)
                       .palette({bc(kRed), bc(kGreen), bc(kBlue), bc(kWhite)})
                       .row(B::indices(2, {0, 1, 2, 3, 0}))
                       .row(B::indices(2, {3, 2, 1, 0, 3}))
                       .build(),
                   2,
                   kNoMasks,
                   4,
                   {{kRed, kGreen, kBlue, kWhite, kRed}, {kWhite, kBlue, kGreen, kRed, kWhite}}});
  // Indices 5 and 15 lie past the three stored colours and come out black instead of failing the
  // file. The decoded palette keeps its 3 entries and is not filled up to 16.
  cases.push_back({"info4_short_palette_beyond_is_black",
                   B{}.size(3, 2)
                       .bits(4)
                       .palette({bc(kRed), bc(kGreen), bc(kBlue)})
                       .row(B::indices(4, {0, 1, 2}))
                       .row(B::indices(4, {5, 15, 1}))
                       .build(),
                   4,
                   kNoMasks,
                   3,
                   {{kRed, kGreen, kBlue}, {kBlack, kBlack, kGreen}}});
  cases.push_back({"info8_short_palette_beyond_is_black",
                   B{}.size(3, 1).bits(8).palette({bc(kTeal), bc(kOlive)}).row({1, 200, 0}).build(),
                   8,
                   kNoMasks,
                   2,
                   {{kOlive, kBlack, kTeal}}});
  // The palette is complete but the count field says 0, which stands for the full 256 at 8 bits.
  // Index 255 would be black if 0 were taken literally.
  cases.push_back(
      {"info8_clr_used_zero_means_256",
       B{}.size(2, 1).bits(8).palette(ramp(256)).set(BmpField::kClrUsed, 0).row({255, 1}).build(),
       8,
       kNoMasks,
       256,
       {{ramp_at(255), ramp_at(1)}}});
  cases.push_back({"info8_top_down",
                   B{}.size(1, 3)
                       .bits(8)
                       .top_down()
                       .palette({bc(kRed), bc(kBlue)})
                       .row({0})
                       .row({1})
                       .row({1})
                       .build(),
                   8,
                   kNoMasks,
                   2,
                   {{kRed}, {kBlue}, {kBlue}}});
  // With no bitfields the layout is 5-5-5. The last word, 0x3DEF, holds 15 in each channel, and 15
  // of 31 widens to 123.
  cases.push_back(
      {"info16_rgb_is_555",
       B{}.size(4, 1).bits(16).row(B::words16({0x7C00, 0x03E0, 0x001F, 0x3DEF})).build(),
       16,
       k555,
       0,
       {{kRed, kGreen, kBlue, Rgb{123, 123, 123}}}});
  // With the plain info header the three masks follow the header, ahead of the pixels. 0x0020 is
  // the lowest green bit, and 1 of 63 widens to 4.
  cases.push_back({"info16_bitfields_565_after_header",
                   B{}.size(3, 1)
                       .bits(16)
                       .compression(test_support::kBiBitfields)
                       .masks(0xF800, 0x07E0, 0x001F)
                       .row(B::words16({0xF800, 0x0020, 0xFFFF}))
                       .build(),
                   16,
                   Masks{0xF800, 0x07E0, 0x001F},
                   0,
                   {{kRed, Rgb{0, 4, 0}, kWhite}}});
  // Here the masks lie inside the header. 0x0800 is red 8 of 15, which widens to 136. 0xF0F0 has
  // its alpha bits set as well, and they must not affect the colour.
  cases.push_back({"v3_16_bitfields_444_in_header",
                   B{}.header(BmpHeader::kV3)
                       .size(2, 1)
                       .bits(16)
                       .compression(test_support::kBiBitfields)
                       .masks(0x0F00, 0x00F0, 0x000F)
                       .alpha_mask(0xF000)
                       .row(B::words16({0x0800, 0xF0F0}))
                       .build(),
                   16,
                   Masks{0x0F00, 0x00F0, 0x000F},
                   0,
                   {{Rgb{136, 0, 0}, kGreen}}});
  // The masks count only under bitfields compression. Taken as 5-6-5, 0x7C00 would be (123, 130,
  // 0) and not pure red.
  cases.push_back({"v4_16_rgb_ignores_header_masks",
                   B{}.header(BmpHeader::kV4)
                       .size(1, 1)
                       .bits(16)
                       .masks(0xF800, 0x07E0, 0x001F)
                       .row(B::words16({0x7C00}))
                       .build(),
                   16,
                   k555,
                   0,
                   {{kRed}}});
  cases.push_back({"info32_rgb_ignores_top_byte",
                   B{}.size(2, 1).bits(32).row(B::dwords32({0xAB123456, 0x00FFFFFF})).build(),
                   32,
                   k888,
                   0,
                   {{Rgb{0x12, 0x34, 0x56}, kWhite}}});
  // Ten-bit channels have to be narrowed: green 512 of 1023 is 127.6, which rounds to 128.
  cases.push_back({"v2_32_bitfields_10_bit_channels",
                   B{}.header(BmpHeader::kV2)
                       .size(3, 1)
                       .bits(32)
                       .compression(test_support::kBiBitfields)
                       .masks(0x3FF00000, 0x000FFC00, 0x000003FF)
                       .row(B::dwords32({0x3FF00000, 512u << 10, 0x3FFFFFFF}))
                       .build(),
                   32,
                   Masks{0x3FF00000, 0x000FFC00, 0x000003FF},
                   0,
                   {{kRed, Rgb{0, 128, 0}, kWhite}}});
  // Extreme widths side by side. A one-bit channel is either 0 or 255, while 0x40000000 is just
  // over half of the 30-bit green and rounds to 128.
  cases.push_back({"v5_32_bitfields_1_30_1_bit_channels",
                   B{}.header(BmpHeader::kV5)
                       .size(2, 1)
                       .bits(32)
                       .compression(test_support::kBiBitfields)
                       .masks(0x80000000, 0x7FFFFFFE, 0x00000001)
                       .row(B::dwords32({0x80000001, 0x40000000}))
                       .build(),
                   32,
                   Masks{0x80000000, 0x7FFFFFFE, 0x00000001},
                   0,
                   {{Rgb{255, 0, 255}, Rgb{0, 128, 0}}}});
  cases.push_back(
      {"v4_24",
       B{}.header(BmpHeader::kV4).size(1, 1).bits(24).row(B::bgr24({bc(kTeal)})).build(),
       24,
       kNoMasks,
       0,
       {{kTeal}}});
  cases.push_back({"v5_8_palette",
                   B{}.header(BmpHeader::kV5)
                       .size(2, 2)
                       .bits(8)
                       .palette({bc(kRed), bc(kGreen)})
                       .row({1, 0})
                       .row({0, 1})
                       .build(),
                   8,
                   kNoMasks,
                   2,
                   {{kGreen, kRed}, {kRed, kGreen}}});
  // The pixels are found by the offset in the file header, not by where the palette ends. The 10
  // bytes between are neither colours nor pixels, so the palette size stays 2.
  cases.push_back(
      {"pixels_after_a_gap_at_bfoffbits",
       B{}.size(2, 1).bits(8).palette({bc(kRed), bc(kBlue)}).gap(10).row({1, 0}).build(),
       8,
       kNoMasks,
       2,
       {{kBlue, kRed}}});
  // At 24 bits the colour count must not be used to size a palette, or this value would ask for
  // billions of entries. The two size fields are wrong as well, and the file still decodes.
  cases.push_back({"info24_ignores_clr_used_and_wrong_sizes",
                   B{}.size(1, 1)
                       .bits(24)
                       .set(BmpField::kClrUsed, 0xFFFFFFFF)
                       .set(BmpField::kFileSize, 7)
                       .set(BmpField::kSizeImage, 0x7FFFFFFF)
                       .row(B::bgr24({bc(kOlive)}))
                       .build(),
                   24,
                   kNoMasks,
                   0,
                   {{kOlive}}});
  return cases;
}

// Each table row runs through both tests below, one for the full decode and one for the header
// alone.
class ValidFile : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidFile, DecodesEveryPixel) {
  const ValidCase& c = GetParam();
  auto result = decode(c.file);
  ASSERT_TRUE(result.ok()) << result.error().reason;
  const Image& image = result.value();
  const auto height = static_cast<std::int32_t>(c.expected.size());
  const auto width = static_cast<std::int32_t>(c.expected[0].size());
  EXPECT_EQ(image.width, width);
  EXPECT_EQ(image.height, height);
  EXPECT_EQ(image.bit_count, c.bit_count);
  EXPECT_EQ(image.masks, c.masks);
  EXPECT_EQ(image.palette.size(), c.palette_size);
  // Rows are rounded up to whole 32-bit units: 3 pixels at 24 bits are 72 bits, which gives 3
  // units or 12 bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * c.bit_count + 31) / 32 * 4;
  EXPECT_EQ(image.stride, stride);
  // Fatal, unlike the checks above it, because the reads that follow depend on the pixel buffer
  // having its full size.
  ASSERT_EQ(image.pixels.size(), stride * static_cast<std::size_t>(height));

  EXPECT_EQ(grid_of(image), c.expected);
  // The one-pixel path must agree with the row path.
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      EXPECT_EQ(platform::bmp::pixel_rgb(image, x, y),
                c.expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          << "x=" << x << " y=" << y;
    }
  }
}

// probe() is given the same whole file, and its size and depth are held to the same expected
// values as the decoded image.
TEST_P(ValidFile, ProbeAgreesWithDecode) {
  const ValidCase& c = GetParam();
  auto header = platform::bmp::probe(c.file);
  ASSERT_TRUE(header.ok()) << header.error().reason;
  EXPECT_EQ(header.value().width, static_cast<std::int32_t>(c.expected[0].size()));
  EXPECT_EQ(header.value().height, static_cast<std::int32_t>(c.expected.size()));
  EXPECT_EQ(header.value().bit_count, c.bit_count);
}

// The case name becomes the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ValidFile, ::testing::ValuesIn(valid_cases()),
                         [](const auto& p) { return p.param.name; });

TEST(PlainRows, TopDownFlagAndCompressionReportedByProbe) {
  const Bytes file =
      BmpBuilder{}.size(1, 2).bits(8).top_down().palette({bc(kRed)}).row({0}).row({0}).build();
  auto header = platform::bmp::probe(file);
  ASSERT_TRUE(header.ok()) << header.error().reason;
  EXPECT_TRUE(header.value().top_down);
  // A top-down file stores its height as a negative number. The probe reports 2 and keeps the
  // direction in the flag.
  EXPECT_EQ(header.value().height, 2);
  EXPECT_EQ(header.value().compression, test_support::kBiRgb);
}

TEST(PlainRows, OutputRowsAreTopFirstWithZeroedPadding) {
  // Two rows of 3 pixels at 24 bits: 9 bytes used, 3 of padding filled with junk.
  Bytes stored;
  // A bottom-up file stores the lowest row first, so this one goes in ahead of the top row.
  const Bytes bottom{1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE};
  const Bytes top{11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
  stored.insert(stored.end(), bottom.begin(), bottom.end());
  stored.insert(stored.end(), top.begin(), top.end());
  // The rows go in as raw bytes, so that the padding can hold junk.
  auto result = decode(BmpBuilder{}.size(3, 2).bits(24).raw_pixels(stored).build());
  ASSERT_TRUE(result.ok()) << result.error().reason;
  // The rows have changed places, the bytes within each pixel keep their file order, and the 0xEE
  // padding has become 0.
  EXPECT_THAT(result.value().pixels,
              ::testing::ElementsAre(11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0,  //
                                     1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0));
}

TEST(PlainRows, TrailingBytesAfterThePixelsAreIgnored) {
  Bytes file = BmpBuilder{}.size(1, 1).bits(24).row(BmpBuilder::bgr24({bc(kTeal)})).build();
  file.insert(file.end(), 100, 0xAB);
  auto result = decode(file);
  ASSERT_TRUE(result.ok()) << result.error().reason;
  EXPECT_EQ(grid_of(result.value()), (Grid{{kTeal}}));
}

TEST(PlainRows, LargestDimensionsAreAccepted) {
  // A 16384 x 1 row and a 1 x 16384 column, both at the limit.
  for (const auto& [w, h] : {std::pair{16384, 1}, std::pair{1, 16384}}) {
    BmpBuilder builder;
    builder.size(w, h).bits(8).palette({bc(kRed), bc(kBlue)});
    const std::size_t stride = (static_cast<std::size_t>(w) + 3) / 4 * 4;
    // Each byte is 1, padding included, so every pixel is the second colour. The narrow image
    // still needs 4 bytes a row, 65536 in all.
    Bytes pixels(stride * static_cast<std::size_t>(h), 1);
    auto result = decode(builder.raw_pixels(pixels).build());
    ASSERT_TRUE(result.ok()) << w << "x" << h << ": " << result.error().reason;
    // The far corner is the last pixel of the image, the one that a size or offset cut short would
    // miss.
    EXPECT_EQ(platform::bmp::pixel_rgb(result.value(), w - 1, h - 1), kBlue);
  }
}

}  // namespace
}  // namespace bmp_test
