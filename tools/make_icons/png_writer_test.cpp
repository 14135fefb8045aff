// SPDX-License-Identifier: MIT
#include "png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace icons {
namespace {

// Checks the PNG writer by taking its output apart again. chunks_of splits a file into chunks and
// unstore recovers the packed rows from the IDAT data, so the tests can compare plain bytes and
// pixels with what went in. Both helpers use the writer's own crc32 and adler32, which is why
// those are first tested against fixed values. The remaining tests cover a small image byte by
// byte, the optional transparency chunk, data that needs two blocks, and images that must be
// refused.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::uint32_t be32(const std::vector<std::uint8_t>& data, std::size_t at) {
  // at() throws when a read runs past the end, so a truncated file fails the test instead of
  // reading stray memory.
  return (std::uint32_t{data.at(at)} << 24) | (std::uint32_t{data.at(at + 1)} << 16) |
         (std::uint32_t{data.at(at + 2)} << 8) | data.at(at + 3);
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits a PNG file into its chunks, checking the signature and every CRC.
std::vector<Chunk> chunks_of(const std::vector<std::uint8_t>& png) {
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8), signature);
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at < png.size()) {
    const std::uint32_t length = be32(png, at);
    Chunk chunk{
        std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    png.begin() + static_cast<std::ptrdiff_t>(at + 8)),
        std::vector<std::uint8_t>(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                  png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))};
    // The CRC follows the data and covers the 4 type bytes as well, hence length + 4 bytes
    // starting at the type.
    EXPECT_EQ(be32(png, at + 8 + length), crc32(std::span(png).subspan(at + 4, length + 4)))
        << chunk.type;
    chunks.push_back(std::move(chunk));
    // Length, type and CRC take 4 bytes each, 12 in addition to the data.
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

// Reads a zlib stream made of stored blocks back into its data, checking the
// header, each block's length against its complement, that only the last
// block is final, and the Adler-32 at the end. Counts the blocks.
std::vector<std::uint8_t> unstore(const std::vector<std::uint8_t>& z, int* blocks) {
  // The two header bytes, read as one big-endian number, must be a multiple of 31: 0x7801 is 30721
  // = 31 * 991.
  EXPECT_EQ((z.at(0) << 8 | z.at(1)) % 31, 0);
  EXPECT_EQ(z.at(0) & 0x0F, 8);  // deflate
  std::vector<std::uint8_t> data;
  std::size_t at = 2;
  *blocks = 0;
  // Stops after the first block marked final. If that mark came too early, the checksum and size
  // checks below would look at the wrong place and fail.
  for (bool last = false; !last;) {
    last = (z.at(at) & 1) != 0;
    EXPECT_EQ(z.at(at) >> 1, 0) << "a stored block";
    const unsigned length = z.at(at + 1) | (z.at(at + 2) << 8);
    const unsigned complement = z.at(at + 3) | (z.at(at + 4) << 8);
    // XOR with 0xFFFF flips all 16 bits: a length of 6 must come with 0xFFF9.
    EXPECT_EQ(length ^ 0xFFFFu, complement);
    data.insert(data.end(), z.begin() + static_cast<std::ptrdiff_t>(at + 5),
                z.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
    // Five bytes of block header: the flag byte, then length and complement at two bytes each.
    at += 5 + length;
    ++*blocks;
  }
  EXPECT_EQ(be32(z, at), adler32(data));
  // Only the 4 checksum bytes may follow the last block.
  EXPECT_EQ(at + 4, z.size());
  return data;
}

TEST(PngChecksums, MatchTheKnownValues) {
  EXPECT_EQ(crc32(bytes_of("IEND")), 0xAE426082u);
  EXPECT_EQ(crc32(bytes_of("123456789")), 0xCBF43926u);
  // With no input the starting value and the final XOR cancel out, which leaves 0.
  EXPECT_EQ(crc32({}), 0u);
  EXPECT_EQ(adler32(bytes_of("Wikipedia")), 0x11E60398u);
  // The low sum starts at 1 and the high one at 0, so empty input gives 1.
  EXPECT_EQ(adler32({}), 1u);
  // Long enough for both sums to wrap their modulus many times.
  EXPECT_EQ(adler32(std::vector<std::uint8_t>(100000, 0xFF)), 0x149A302Cu);
}

TEST(PngWriter, WritesAPaletteImageWithOneTransparentColour) {
  // The odd width forces padding: the row 0, 1, 2 packs into 0x01, 0x20 and the row 2, 1, 0 into
  // 0x21, 0x00.
  PaletteImage image{3, 2, {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}, {0, 1, 2, 2, 1, 0}, 0};
  const std::vector<Chunk> chunks = chunks_of(encode_png(image));
  ASSERT_EQ(chunks.size(), 5u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[0].data, (std::vector<std::uint8_t>{0, 0, 0, 3, 0, 0, 0, 2, 4, 3, 0, 0, 0}));
  EXPECT_EQ(chunks[1].type, "PLTE");
  EXPECT_EQ(chunks[1].data, (std::vector<std::uint8_t>{0, 0, 0, 255, 0, 0, 0, 0, 255}));
  EXPECT_EQ(chunks[2].type, "tRNS");
  EXPECT_EQ(chunks[2].data, (std::vector<std::uint8_t>{0}));
  EXPECT_EQ(chunks[3].type, "IDAT");
  EXPECT_EQ(chunks[4].type, "IEND");
  EXPECT_TRUE(chunks[4].data.empty());
  int blocks = 0;
  // Each row: filter 0, then pixels two to a byte, the left one high, the odd
  // last one padded with zero bits.
  EXPECT_EQ(unstore(chunks[3].data, &blocks),
            (std::vector<std::uint8_t>{0, 0x01, 0x20, 0, 0x21, 0x00}));
  EXPECT_EQ(blocks, 1);
}

TEST(PngWriter, TransparencyCoversEntriesUpToTheTransparentOneAndIsLeftOutWithoutOne) {
  PaletteImage image{1, 1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {2}, 2};
  std::vector<Chunk> chunks = chunks_of(encode_png(image));
  ASSERT_EQ(chunks.size(), 5u);
  // Entries 0 and 1 stay opaque so that the third byte can clear entry 2.
  EXPECT_EQ(chunks[2].data, (std::vector<std::uint8_t>{255, 255, 0}));

  image.transparent = -1;
  chunks = chunks_of(encode_png(image));
  // Without the transparency chunk, the pixel data moves up from position 3 to 2.
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[2].type, "IDAT");
}

TEST(PngWriter, SplitsPixelDataLongerThanOneStoredBlock) {
  // 1000 pixels a row take 501 bytes with the filter byte; 200 rows make
  // 100200 bytes: one full block of 65535 and the rest.
  PaletteImage image{
      1000, 200, {{0, 0, 0}, {9, 9, 9}}, std::vector<std::uint8_t>(1000 * 200, 0), -1};
  // 1000 is not a multiple of 7, so the marked columns shift from one row to the next and a row
  // stored in the wrong place would show.
  for (std::size_t i = 0; i < image.pixels.size(); i += 7) image.pixels[i] = 1;
  const std::vector<Chunk> chunks = chunks_of(encode_png(image));
  ASSERT_EQ(chunks.size(), 4u);
  int blocks = 0;
  const std::vector<std::uint8_t> rows = unstore(chunks[2].data, &blocks);
  EXPECT_EQ(blocks, 2);
  ASSERT_EQ(rows.size(), 100200u);
  for (std::size_t y = 0; y < 200; ++y) {
    ASSERT_EQ(rows[y * 501], 0) << "row " << y;
    for (std::size_t x = 0; x < 1000; ++x) {
      // Undoes the packing: even columns sit in the high half of the byte, odd ones in the low
      // half.
      const int nibble = (rows[y * 501 + 1 + x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
      ASSERT_EQ(nibble, image.pixels[y * 1000 + x]) << x << ", " << y;
    }
  }
}

TEST(PngWriter, RefusesWhatItCannotWrite) {
  // The cases below are built from this image, which is shown to be accepted first, so that a
  // refusal comes from what each case changes.
  const PaletteImage good{2, 2, {{0, 0, 0}, {1, 1, 1}}, {0, 1, 1, 0}, 0};
  ASSERT_FALSE(encode_png(good).empty());
  struct Case {
    const char* what;
    PaletteImage image;
  };
  PaletteImage too_many_colours = good;
  too_many_colours.palette.assign(17, PngColour{0, 0, 0});
  // The zero-width and over-wide cases have a pixel count that matches their size, so only the
  // size check can refuse them.
  const Case cases[] = {
      {"zero width", {0, 2, good.palette, {}, 0}},
      {"negative height", {2, -2, good.palette, {}, 0}},
      {"wider than the limit",
       {kMaxSide + 1, 1, good.palette, std::vector<std::uint8_t>(kMaxSide + 1, 0), 0}},
      {"no palette", {2, 2, {}, good.pixels, -1}},
      {"seventeen colours", too_many_colours},
      {"too few pixels", {2, 2, good.palette, {0, 1, 1}, 0}},
      {"too many pixels", {2, 2, good.palette, {0, 1, 1, 0, 0}, 0}},
      {"an index past the palette", {2, 2, good.palette, {0, 1, 2, 0}, 0}},
      {"a transparent index past the palette", {2, 2, good.palette, good.pixels, 2}},
  };
  for (const Case& c : cases) EXPECT_TRUE(encode_png(c.image).empty()) << c.what;
}

}  // namespace
}  // namespace icons
