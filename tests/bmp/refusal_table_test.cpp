// SPDX-License-Identifier: MIT
// Malformed files, each refused with its own reason. A refusal found in the
// headers must also be found by probe(); one found later must not be.
#include <gtest/gtest.h>

#include <string>

#include "bmp_test_util.h"

namespace bmp_test {
namespace {

using test_support::kBiBitfields;
using test_support::kBiJpeg;
using test_support::kBiPng;
using test_support::kBiRle4;
using test_support::kBiRle8;

// Says what probe() must do with the file: for kHeaders refuse it with the same reason as
// decode(), for kLater accept it although decode() refuses.
enum class Stage { kHeaders, kLater };

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores. The reason is compared whole, so a change of wording in the
// decoder must be repeated here.
struct BadCase {
  std::string name;
  Bytes file;
  std::string reason;
  Stage stage;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the contents
// of the case.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Returned unbuilt, as are the builders below, so that a case can spoil one field and then call
// build(). The rows are added for w and h; a later set() of a dimension changes what the header
// claims but adds no pixels.
BmpBuilder rgb24(std::int32_t w = 1, std::int32_t h = 1) {
  BmpBuilder b;
  b.size(w, h).bits(24);
  for (std::int32_t y = 0; y < h; ++y) b.row(Bytes(static_cast<std::size_t>(w) * 3, 0x40));
  return b;
}
// Two palette entries, where 8 bits could index 256, keep the file small and leave room for cases
// that ask for more.
BmpBuilder indexed8() {
  return BmpBuilder{}.size(2, 1).bits(8).palette({bc(kRed), bc(kBlue)}).row({0, 1});
}
// The pixel is zero and plays no part: the three masks alone decide the outcome.
BmpBuilder fields16(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return BmpBuilder{}.size(1, 1).bits(16).compression(kBiBitfields).masks(r, g, b).row({0, 0});
}
// The stream goes in as given, with no end marker added, so a case can stop it anywhere. In the
// default 4 x 2 picture a run of 5 is the shortest that cannot fit a row, and row 2 is the first
// that does not exist.
BmpBuilder rle8(Bytes stream, std::int32_t w = 4, std::int32_t h = 2) {
  return BmpBuilder{}
      .size(w, h)
      .bits(8)
      .compression(kBiRle8)
      .palette({bc(kRed), bc(kBlue)})
      .raw_pixels(std::move(stream));
}
BmpBuilder rle4(Bytes stream, std::int32_t w = 4, std::int32_t h = 2) {
  return BmpBuilder{}
      .size(w, h)
      .bits(4)
      .compression(kBiRle4)
      .palette({bc(kRed), bc(kBlue)})
      .raw_pixels(std::move(stream));
}

// Builds the whole table. A file should be wrong in one way only, or else have its other faults
// found later than the one named, because decode() reports a single reason.
std::vector<BadCase> bad_cases() {
  using F = BmpField;
  const auto H = Stage::kHeaders;
  const auto L = Stage::kLater;
  // Taken from the builder's own layout, so the offset cases further down stay one byte off their
  // boundary if the sample picture changes.
  const std::size_t indexed8_pixels = indexed8().layout().pixels_begin;
  const std::size_t indexed8_size = indexed8().layout().file_size;
  std::vector<BadCase> c;

  // Signature and header kinds.
  c.push_back({"empty_file", {}, "file is shorter than the 14-byte file header", H});
  // The field is little-endian, so 0x4142 is written as the bytes B, A. The first letter is right
  // and only the second gives the file away.
  c.push_back({"signature_BA", rgb24().set(F::kMagic, 0x4142).build(),
               "not a BMP file: the signature is not \"BM\"", H});
  c.push_back({"header_size_64", rgb24().set(F::kHeaderSize, 64).build(),
               "unsupported info header size 64", H});
  c.push_back({"header_size_0", rgb24().set(F::kHeaderSize, 0).build(),
               "unsupported info header size 0", H});
  // Added to the 14 bytes of the file header in 32 bits, this size would wrap to 13 and look
  // small.
  c.push_back({"header_size_huge", rgb24().set(F::kHeaderSize, 0xFFFFFFFF).build(),
               "unsupported info header size 4294967295", H});

  // Dimensions.
  c.push_back(
      {"width_zero", rgb24().set(F::kWidth, 0).build(), "width must be positive, not 0", H});
  // The field is signed: the same 32 bits that would be 4294967295 unsigned must be reported as
  // -1.
  c.push_back({"width_negative", rgb24().set(F::kWidth, 0xFFFFFFFF).build(),
               "width must be positive, not -1", H});
  c.push_back({"width_most_negative", rgb24().set(F::kWidth, 0x80000000).build(),
               "width must be positive, not -2147483648", H});
  c.push_back({"width_over_limit", rgb24().set(F::kWidth, 16385).build(),
               "width 16385 exceeds the limit of 16384", H});
  c.push_back({"width_int_max", rgb24().set(F::kWidth, 0x7FFFFFFF).build(),
               "width 2147483647 exceeds the limit of 16384", H});
  c.push_back(
      {"core_width_zero",
       BmpBuilder{}.header(BmpHeader::kCore).bits(24).row({1, 2, 3}).set(F::kWidth, 0).build(),
       "width must be positive, not 0", H});
  // A core header has 16-bit dimensions without a sign, so 0xFFFF is 65535 and meets the upper
  // limit, where a signed reading would call it -1.
  c.push_back(
      {"core_width_over_limit",
       BmpBuilder{}.header(BmpHeader::kCore).bits(24).row({1, 2, 3}).set(F::kWidth, 0xFFFF).build(),
       "width 65535 exceeds the limit of 16384", H});
  c.push_back({"height_zero", rgb24().set(F::kHeight, 0).build(), "height is zero", H});
  // A negative height means top-down rows, and its size is found by negation. This value has no
  // positive counterpart in 32 bits, so it needs a reason of its own.
  c.push_back({"height_most_negative", rgb24().set(F::kHeight, 0x80000000).build(),
               "height is the most negative 32-bit value", H});
  c.push_back({"height_over_limit", rgb24().set(F::kHeight, 16385).build(),
               "height 16385 exceeds the limit of 16384", H});
  // The limit applies to the magnitude, and the message gives the height without its sign.
  c.push_back({"top_down_height_over_limit",
               rgb24().set(F::kHeight, static_cast<std::uint32_t>(-16385)).build(),
               "height 16385 exceeds the limit of 16384", H});
  c.push_back({"height_int_max", rgb24().set(F::kHeight, 0x7FFFFFFF).build(),
               "height 2147483647 exceeds the limit of 16384", H});
  // At the pixel limit the rows take 32 MiB; the file holds 3 bytes of them,
  // so it must be refused without allocating.
  c.push_back({"largest_legal_size_without_the_pixels",
               rgb24().bits(32).set(F::kWidth, 4096).set(F::kHeight, 2048).build(),
               "pixel data is truncated", L});

  // Planes, depth, compression.
  c.push_back({"planes_zero", rgb24().set(F::kPlanes, 0).build(), "planes must be 1, not 0", H});
  c.push_back({"planes_two", rgb24().set(F::kPlanes, 2).build(), "planes must be 1, not 2", H});
  // None of these depths is accepted under any header, so the general reason is expected; the core
  // header has a narrower list, tried next.
  for (std::uint32_t bits : {0u, 3u, 15u, 48u, 64u}) {
    c.push_back({"depth_" + std::to_string(bits), rgb24().set(F::kBitCount, bits).build(),
                 "unsupported bit depth " + std::to_string(bits), H});
  }
  // The core check must answer with its own reason: 16 and 32 bits are legal depths under the
  // larger headers used elsewhere in this table.
  for (std::uint16_t bits : {2, 16, 32}) {
    c.push_back({"core_depth_" + std::to_string(bits),
                 BmpBuilder{}.header(BmpHeader::kCore).bits(bits).row({0, 0, 0, 0}).build(),
                 "a core header allows 1, 4, 8 or 24 bits per pixel, not " + std::to_string(bits),
                 H});
  }
  // JPEG and PNG are recognised and named in the refusal, while values with no known meaning here,
  // such as 6, are reported by number.
  c.push_back({"jpeg", rgb24().compression(kBiJpeg).build(),
               "JPEG-compressed bitmaps are not supported", H});
  c.push_back(
      {"png", rgb24().compression(kBiPng).build(), "PNG-compressed bitmaps are not supported", H});
  c.push_back({"compression_6", rgb24().compression(6).build(), "unknown compression 6", H});
  c.push_back({"compression_max", rgb24().compression(0xFFFFFFFF).build(),
               "unknown compression 4294967295", H});
  // Starts from a sound RLE4 picture and changes only the compression, so that depth and
  // compression disagree. The next case does the reverse.
  c.push_back({"rle8_at_4_bits", rle4({0, 1}).compression(kBiRle8).build(),
               "RLE8 needs 8 bits per pixel, not 4", H});
  c.push_back({"rle4_at_8_bits", rle8({0, 1}).compression(kBiRle4).build(),
               "RLE4 needs 4 bits per pixel, not 8", H});
  c.push_back({"rle8_at_24_bits", rgb24().compression(kBiRle8).build(),
               "RLE8 needs 8 bits per pixel, not 24", H});
  // The stream is just the end marker, which is enough for a bottom-up picture, so the direction
  // is the only fault.
  c.push_back({"rle8_top_down", rle8({0, 1}).top_down().build(),
               "an RLE-compressed bitmap cannot be top-down", H});
  c.push_back({"rle4_top_down", rle4({0, 1}).top_down().build(),
               "an RLE-compressed bitmap cannot be top-down", H});
  // The masks are well formed, so the depth alone is refused. The 8-bit case after it gives no
  // masks at all and must still get the depth reason.
  c.push_back({"bitfields_at_24_bits",
               rgb24().compression(kBiBitfields).masks(0xFF0000, 0xFF00, 0xFF).build(),
               "bit fields need 16 or 32 bits per pixel, not 24", H});
  c.push_back({"bitfields_at_8_bits", indexed8().compression(kBiBitfields).build(),
               "bit fields need 16 or 32 bits per pixel, not 8", H});

  // Colour tables.
  c.push_back({"clr_used_beyond_4_bits",
               BmpBuilder{}.size(1, 1).bits(4).palette(std::vector<BmpColor>(17)).row({0}).build(),
               "colour table declares 17 entries, more than 4 bits can index", H});
  // At 4 bytes an entry this table's size would not fit in 32 bits. The count is held against the
  // 256 that 8 bits can index, so the reason is already found in the headers.
  c.push_back({"clr_used_max_at_8_bits", indexed8().set(F::kClrUsed, 0xFFFFFFFF).build(),
               "colour table declares 4294967295 entries, more than 8 bits can index", H});
  // clrUsed 0 asks for all 256 entries; the file holds 2.
  c.push_back({"clr_used_zero_wants_256_entries", indexed8().set(F::kClrUsed, 0).build(),
               "file ends inside the colour table", L});
  // A core table always has 2^bits entries: 16 here, though only 2 were
  // written before bfOffBits. The pixels after it keep the file long enough.
  c.push_back({"core_table_shorter_than_its_depth",
               BmpBuilder{}
                   .header(BmpHeader::kCore)
                   .size(1, 16)
                   .bits(4)
                   .palette({bc(kRed), bc(kBlue)})
                   .raw_pixels(Bytes(64, 0))
                   .build(),
               "pixel offset 32 lies inside the headers or colour table", L});

  // Masks.
  c.push_back({"mask_not_contiguous", fields16(0x7C01, 0x03E0, 0x001F).build(),
               "red mask 0x7C01 is not contiguous", L});
  // 0x02E0 has bits 5, 6, 7 and 9 set; bit 8 is the hole. The message prints the mask without
  // leading zeros.
  c.push_back({"mask_with_hole", fields16(0x7C00, 0x02E0, 0x001F).build(),
               "green mask 0x2E0 is not contiguous", L});
  // The mask is one unbroken run, bits 16 to 20, but the whole of it lies above a 16-bit pixel.
  c.push_back({"mask_beyond_16_bits", fields16(0x7C00, 0x03E0, 0x1F0000).build(),
               "blue mask 0x1F0000 does not fit in 16 bits", L});
  // Red and green share bits 8 to 11. Each mask is valid alone, so only comparing them finds the
  // fault.
  c.push_back(
      {"masks_overlap", fields16(0xFF00, 0x0FF0, 0x000F).build(), "channel masks overlap", L});
  // With all three empty, red is the one reported; the next case shows that blue is checked as
  // well.
  c.push_back({"masks_all_zero", fields16(0, 0, 0).build(), "red mask is empty", L});
  c.push_back({"blue_mask_zero", fields16(0x7C00, 0x03E0, 0).build(), "blue mask is empty", L});
  // Here the masks are fields of the info header itself, yet the stage is still the later one:
  // probe() accepts the file and decode() finds the fault.
  c.push_back({"v4_green_mask_zero",
               BmpBuilder{}
                   .header(BmpHeader::kV4)
                   .size(1, 1)
                   .bits(32)
                   .compression(kBiBitfields)
                   .masks(0xFF0000, 0, 0xFF)
                   .row({0, 0, 0, 0})
                   .build(),
               "green mask is empty", L});
  // Red and green share bits 16 to 23, while blue is clear of both.
  c.push_back({"v5_masks_overlap",
               BmpBuilder{}
                   .header(BmpHeader::kV5)
                   .size(1, 1)
                   .bits(32)
                   .compression(kBiBitfields)
                   .masks(0xFFFF0000, 0x00FFFF00, 0xFF)
                   .row({0, 0, 0, 0})
                   .build(),
               "channel masks overlap", L});

  // Pixel offset.
  c.push_back({"offset_zero", indexed8().set(F::kOffBits, 0).build(),
               "pixel offset 0 lies inside the headers or colour table", L});
  // With a 40-byte info header the colour table runs from 54 to 62, two entries of 4 bytes, so 58
  // is the start of its second entry.
  c.push_back({"offset_inside_palette", indexed8().set(F::kOffBits, 58).build(),
               "pixel offset 58 lies inside the headers or colour table", L});
  // Three 4-byte masks after a 40-byte info header fill 54 to 66, so 60 falls within them. They
  // count as part of the headers even though no colour table follows.
  c.push_back({"offset_inside_masks", fields16(0x7C00, 0x3E0, 0x1F).set(F::kOffBits, 60).build(),
               "pixel offset 60 lies inside the headers or colour table", L});
  c.push_back(
      {"offset_one_past_the_end",
       indexed8().set(F::kOffBits, static_cast<std::uint32_t>(indexed8_size + 1)).build(),
       "pixel offset " + std::to_string(indexed8_size + 1) + " lies beyond the end of the file",
       L});
  // Adding the size of the pixel rows to this offset in 32 bits would wrap round to a small
  // number.
  c.push_back({"offset_max", indexed8().set(F::kOffBits, 0xFFFFFFFF).build(),
               "pixel offset 4294967295 lies beyond the end of the file", L});
  // The offset itself is acceptable, past the table and inside the file. But two 8-bit pixels are
  // padded to a row of 4 bytes, and only 3 are left.
  c.push_back({"offset_leaves_too_few_pixel_bytes",
               indexed8().set(F::kOffBits, static_cast<std::uint32_t>(indexed8_pixels + 1)).build(),
               "pixel data is truncated", L});

  // RLE streams that leave their row or the picture, or stop short.
  c.push_back(
      {"rle8_run_past_row", rle8({5, 1, 0, 1}).build(), "RLE run passes the end of the row", L});
  // Neither run is too long alone; 3 and then 2 make 5 in a row of 4, so the column reached must
  // be carried from run to run.
  c.push_back({"rle8_second_run_past_row", rle8({3, 1, 2, 1, 0, 1}).build(),
               "RLE run passes the end of the row", L});
  // All five literal bytes and their pad byte are there, so the width of the row is the fault and
  // not a short stream.
  c.push_back({"rle8_absolute_past_row", rle8({0, 5, 1, 1, 1, 1, 1, 0, 0, 1}).build(),
               "RLE run passes the end of the row", L});
  // Two end-of-line codes lead to row 2 of a two-row picture. It is the run of one pixel there
  // that is refused.
  c.push_back({"rle8_run_after_last_row", rle8({0, 0, 0, 0, 1, 1, 0, 1}).build(),
               "RLE stream writes past the last row", L});
  // A run of 2 leaves the column at 2, and the delta's 3 to the right would make it 5, past the
  // width of 4.
  c.push_back({"rle8_delta_past_row", rle8({2, 1, 0, 2, 3, 0, 0, 1}).build(),
               "RLE delta moves past the end of the row", L});
  c.push_back({"rle8_delta_past_last_row", rle8({0, 2, 0, 3, 0, 1}).build(),
               "RLE delta moves past the last row", L});
  // A delta of 2 rows stops exactly at the height and is not itself refused, unlike the 3 rows
  // above. The fault is reported by the run that then tries to write there, with a different
  // reason.
  c.push_back({"rle8_delta_then_run_on_missing_row", rle8({0, 2, 0, 2, 1, 1, 0, 1}).build(),
               "RLE stream writes past the last row", L});
  // The first row is filled and closed properly, but the bytes then run out. Having no more data
  // does not count as the end of the picture.
  c.push_back({"rle8_no_end_marker", rle8({4, 1, 0, 0}).build(),
               "RLE stream ends without an end-of-bitmap marker", L});
  // With no bytes at all the stream starts where the file ends. The expected reason is the missing
  // marker, not a bad pixel offset.
  c.push_back({"rle8_empty_stream", rle8({}).build(),
               "RLE stream ends without an end-of-bitmap marker", L});
  // Codes come in pairs of bytes, so a lone 0 is no code and must not lead to a read past the end.
  c.push_back({"rle8_odd_trailing_byte", rle8({4, 1, 0}).build(),
               "RLE stream ends without an end-of-bitmap marker", L});
  // A delta takes two more bytes, right and up; only the first is present.
  c.push_back({"rle8_delta_truncated", rle8({0, 2, 1}).build(), "RLE delta is truncated", L});
  c.push_back({"rle8_absolute_truncated", rle8({0, 4, 1, 1, 1}).build(),
               "RLE absolute run is truncated", L});
  // All three literals are present, but an odd count is padded to an even number of bytes and the
  // pad is part of the run, so the stream is one byte short.
  c.push_back({"rle8_absolute_missing_pad", rle8({0, 3, 1, 1, 1}).build(),
               "RLE absolute run is truncated", L});
  c.push_back(
      {"rle4_run_past_row", rle4({5, 0x11, 0, 1}).build(), "RLE run passes the end of the row", L});
  // Five nibbles and their pad take four bytes, all present, so the refusal is for the fifth pixel
  // in a row of 4.
  c.push_back({"rle4_absolute_past_row", rle4({0, 5, 0x11, 0x11, 0x10, 0, 0, 1}).build(),
               "RLE run passes the end of the row", L});
  // The count is in pixels: 4 nibbles need two bytes and only one follows.
  c.push_back(
      {"rle4_absolute_truncated", rle4({0, 4, 0x11}).build(), "RLE absolute run is truncated", L});
  // Five nibbles take three bytes, padded to four.
  c.push_back({"rle4_absolute_missing_pad", rle4({0, 5, 0x11, 0x11, 0x10}, 6).build(),
               "RLE absolute run is truncated", L});
  return c;
}

class BadFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadFile, IsRefusedWithItsReason) {
  const BadCase& c = GetParam();
  auto result = platform::bmp::decode(c.file);
  // Must stop the test here on a wrongly decoded file, since error() is read next. The streamed
  // value() is evaluated only when the assertion fails.
  ASSERT_FALSE(result.ok()) << "decoded a " << result.value().width << "x" << result.value().height
                            << " picture";
  EXPECT_EQ(result.error().reason, c.reason);

  auto header = platform::bmp::probe(c.file);
  // Both directions are checked, so moving a check out of the headers fails the first branch and
  // moving one into them fails the second.
  if (c.stage == Stage::kHeaders) {
    ASSERT_FALSE(header.ok());
    EXPECT_EQ(header.error().reason, c.reason);
  } else {
    EXPECT_TRUE(header.ok()) << header.error().reason;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadFile, ::testing::ValuesIn(bad_cases()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace bmp_test
