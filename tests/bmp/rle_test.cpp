// SPDX-License-Identifier: MIT
// RLE8 and RLE4 streams with every escape, expanded into plain rows and
// compared byte for byte (rows top first, 4-bit pixels packed high first).
#include <gtest/gtest.h>

#include <string>

#include "bmp_test_util.h"

namespace bmp_test {
namespace {

// Hand-written compressed streams are wrapped in a BMP file, decoded, and checked against pixel
// indices written out by hand. The two halves of an entry run in opposite directions: the stream
// starts with the bottom row, the expected indices with the top one. The table goes to the
// parameterised test, which builds the file from the stream, while packed_rows() turns the indices
// into the padded bytes the image must hold. A separate test at the end follows the indices
// through the palette to colours.
struct RleCase {
  std::string name;
  std::uint16_t bits;
  std::int32_t width;
  std::int32_t height;
  Bytes stream;
  std::vector<std::vector<unsigned>> expected;  // indices, top row first
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RleCase; a failing case then prints its name.
void PrintTo(const RleCase& c, std::ostream* os) { *os << c.name; }

Bytes packed_rows(const RleCase& c) {
  // Rows are padded to whole 32-bit words: five 4-bit pixels are 20 bits, (20 + 31) / 32 = 1 word,
  // so 4 bytes.
  const std::size_t stride = (static_cast<std::size_t>(c.width) * c.bits + 31) / 32 * 4;
  Bytes out;
  for (const auto& row : c.expected) {
    Bytes packed(stride, 0);
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (c.bits == 8) {
        packed[x] = static_cast<std::uint8_t>(row[x]);
      } else {
        // An even x goes into the high nibble, an odd x is ORed in below it: 1, 2, 3, 4, 5 becomes
        // 0x12 0x34 0x50, and the fourth byte stays 0.
        packed[x / 2] = static_cast<std::uint8_t>(packed[x / 2] | (row[x] << (x % 2 == 0 ? 4 : 0)));
      }
    }
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

const std::vector<RleCase>& rle_cases() {
  // A pair with a nonzero first byte is a run; after a zero, 0 ends the row, 1 ends the picture, 2
  // moves by the next two bytes, and a larger number counts literal pixels, padded to an even
  // number of bytes. In rle8_delta_skips_pixels, 1, 7 writes the bottom left pixel and leaves x at
  // 1; 0, 2, 2, 1 then moves to x = 3 one row up, where the 8 lands. Skipped pixels are expected
  // to be 0.
  static const std::vector<RleCase> cases{
      {"rle8_encoded_runs", 8, 4, 2, {2, 1, 2, 2, 0, 0, 4, 3, 0, 1}, {{3, 3, 3, 3}, {1, 1, 2, 2}}},
      {"rle8_early_end_leaves_index_0", 8, 4, 2, {2, 5, 0, 1}, {{0, 0, 0, 0}, {5, 5, 0, 0}}},
      {"rle8_delta_skips_pixels",
       8,
       4,
       2,
       {1, 7, 0, 2, 2, 1, 1, 8, 0, 1},
       {{0, 0, 0, 8}, {7, 0, 0, 0}}},
      {"rle8_delta_to_the_row_end",
       8,
       4,
       2,
       {0, 2, 4, 0, 0, 0, 1, 9, 0, 1},
       {{9, 0, 0, 0}, {0, 0, 0, 0}}},
      {"rle8_absolute_odd_run_is_padded",
       8,
       4,
       1,
       {0, 3, 9, 8, 7, 0xEE, 1, 6, 0, 1},
       {{9, 8, 7, 6}}},
      {"rle8_absolute_even_run_is_not_padded",
       8,
       4,
       2,
       {0, 4, 1, 2, 3, 4, 0, 0, 0, 4, 5, 6, 7, 8, 0, 1},
       {{5, 6, 7, 8}, {1, 2, 3, 4}}},
      {"rle8_skipped_middle_row",
       8,
       3,
       3,
       {3, 4, 0, 0, 0, 0, 3, 5, 0, 1},
       {{5, 5, 5}, {0, 0, 0}, {4, 4, 4}}},
      {"rle8_last_row_ended_without_marker",
       8,
       4,
       2,
       {4, 1, 0, 0, 4, 2, 0, 0},
       {{2, 2, 2, 2}, {1, 1, 1, 1}}},
      {"rle8_delta_onto_the_end_then_marker", 8, 2, 2, {1, 3, 0, 2, 0, 2, 0, 1}, {{0, 0}, {3, 0}}},
      {"rle4_encoded_runs_alternate_nibbles",
       4,
       5,
       2,
       {5, 0x12, 0, 0, 3, 0x34, 0, 1},
       {{3, 4, 3, 0, 0}, {1, 2, 1, 2, 1}}},
      {"rle4_absolute_runs_and_padding",
       4,
       5,
       2,
       {0, 5, 0x12, 0x34, 0x50, 0xEE, 0, 0, 0, 3, 0x67, 0x80, 0, 1},
       {{6, 7, 8, 0, 0}, {1, 2, 3, 4, 5}}},
      {"rle4_delta",
       4,
       5,
       2,
       {1, 0xF0, 0, 2, 3, 1, 1, 0xAB, 0, 1},
       {{0, 0, 0, 0, 10}, {15, 0, 0, 0, 0}}},
  };
  return cases;
}

class RleStream : public ::testing::TestWithParam<RleCase> {};

TEST_P(RleStream, ExpandsToPlainRows) {
  const RleCase& c = GetParam();
  // The palette has three colours although the streams use indices up to 15, so decoding must
  // accept indices beyond the palette and keep them unchanged.
  const Bytes file = BmpBuilder{}
                         .size(c.width, c.height)
                         .bits(c.bits)
                         .compression(c.bits == 8 ? test_support::kBiRle8 : test_support::kBiRle4)
                         .palette({bc(kRed), bc(kGreen), bc(kBlue)})
                         .raw_pixels(c.stream)
                         .build();
  auto result = platform::bmp::decode(file);
  ASSERT_TRUE(result.ok()) << result.error().reason;
  const platform::bmp::Image& image = result.value();
  EXPECT_EQ(image.bit_count, c.bits);
  EXPECT_EQ(image.width, c.width);
  EXPECT_EQ(image.height, c.height);
  EXPECT_EQ(image.palette.size(), 3u);
  EXPECT_EQ(image.pixels, packed_rows(c));
}

// The last argument names each test after its entry, so entry names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, RleStream, ::testing::ValuesIn(rle_cases()),
                         [](const auto& p) { return p.param.name; });

TEST(RleStream, ProbeReportsTheCompressionAndColoursComeFromThePalette) {
  // The stream writes one pixel of index 1 and ends, so the second pixel keeps index 0: olive,
  // then teal.
  const Bytes file = BmpBuilder{}
                         .size(2, 1)
                         .bits(8)
                         .compression(test_support::kBiRle8)
                         .palette({bc(kTeal), bc(kOlive)})
                         .raw_pixels({1, 1, 0, 1})
                         .build();
  auto header = platform::bmp::probe(file);
  ASSERT_TRUE(header.ok()) << header.error().reason;
  EXPECT_EQ(header.value().compression, test_support::kBiRle8);
  auto result = platform::bmp::decode(file);
  ASSERT_TRUE(result.ok()) << result.error().reason;
  EXPECT_EQ(grid_of(result.value()), (Grid{{kOlive, kTeal}}));
}

}  // namespace
}  // namespace bmp_test
