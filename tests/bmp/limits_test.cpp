// SPDX-License-Identifier: MIT
// The picture limits, each tried at its value and just past it: a picture at
// a limit decodes whole, one past it is refused with its reason, by probe()
// as well, before any pixel memory is taken.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bmp_test_util.h"
#include "platform/bmp/limits.h"

namespace bmp_test {
namespace {

using platform::bmp::kMaxPixels;
using platform::bmp::kRleFreePixels;
using platform::bmp::kRlePixelsPerByte;
using test_support::kBiRle4;
using test_support::kBiRle8;

struct LimitCase {
  std::string name;
  Bytes file;
  std::int32_t width;
  std::int32_t height;
  std::optional<std::string> refusal;  // none: the picture decodes
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

std::string n(std::uint64_t value) { return std::to_string(value); }

// A 1-bit picture with every row present: only the size can refuse it.
Bytes one_bit(std::int32_t w, std::int32_t h) {
  const std::size_t stride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
  Bytes rows(stride * static_cast<std::size_t>(h), 0x5A);
  return BmpBuilder{}
      .size(w, h)
      .bits(1)
      .palette({bc(kBlack), bc(kWhite)})
      .raw_pixels(std::move(rows))
      .build();
}

// An RLE picture whose stream, from the pixel offset to the end of the file,
// is `stream_bytes` long: the end marker, then bytes the decoder never reads.
Bytes rle(std::uint32_t compression, std::int32_t w, std::int32_t h, std::size_t stream_bytes) {
  Bytes stream(stream_bytes, 0);
  stream[1] = 1;
  return BmpBuilder{}
      .size(w, h)
      .bits(compression == kBiRle8 ? 8 : 4)
      .compression(compression)
      .palette({bc(kRed), bc(kBlue)})
      .raw_pixels(std::move(stream))
      .build();
}

std::string too_many(std::int32_t w, std::int32_t h) {
  return n(static_cast<std::uint64_t>(w)) + " x " + n(static_cast<std::uint64_t>(h)) + " is " +
         n(static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h)) +
         " pixels, more than the limit of " + n(kMaxPixels);
}

std::string unpaid(std::size_t stream, std::uint64_t budget, std::int32_t w, std::int32_t h) {
  return "an RLE stream of " + n(stream) + " bytes may claim at most " + n(budget) +
         " pixels, not " + n(static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h));
}

std::vector<LimitCase> limit_cases() {
  static_assert(kMaxPixels == 4096u * 2048u && kRleFreePixels == 2048u * 1024u &&
                kRlePixelsPerByte == 128);
  // A stream that earns 4096 x 1024 pixels at 128 a byte.
  const std::size_t earning = 4096 * 1024 / kRlePixelsPerByte;
  std::vector<LimitCase> c;
  c.push_back({"pixels_at_limit", one_bit(4096, 2048), 4096, 2048, std::nullopt});
  c.push_back({"pixels_at_limit_in_one_long_strip", one_bit(16384, 512), 16384, 512, std::nullopt});
  c.push_back({"pixels_one_row_past_limit", one_bit(4096, 2049), 4096, 2049, too_many(4096, 2049)});
  c.push_back(
      {"pixels_one_column_past_limit", one_bit(4097, 2048), 4097, 2048, too_many(4097, 2048)});
  c.push_back({"largest_sides_claimed_by_a_tiny_rle4_file", rle(kBiRle4, 16384, 16384, 2), 16384,
               16384, too_many(16384, 16384)});
  // However long the stream, the pixel limit stands.
  c.push_back({"rle8_with_stream_enough_but_past_the_pixel_limit",
               rle(kBiRle8, 4096, 2049, 4096 * 2049 / kRlePixelsPerByte + 64), 4096, 2049,
               too_many(4096, 2049)});

  // RLE: any stream may claim the free pixels; more must be paid for.
  c.push_back(
      {"rle8_free_pixels_from_2_bytes", rle(kBiRle8, 2048, 1024, 2), 2048, 1024, std::nullopt});
  c.push_back(
      {"rle4_free_pixels_from_2_bytes", rle(kBiRle4, 2048, 1024, 2), 2048, 1024, std::nullopt});
  c.push_back({"rle8_one_row_past_free_pixels", rle(kBiRle8, 2048, 1025, 2), 2048, 1025,
               unpaid(2, kRleFreePixels, 2048, 1025)});
  c.push_back({"rle4_one_row_past_free_pixels", rle(kBiRle4, 2048, 1025, 2), 2048, 1025,
               unpaid(2, kRleFreePixels, 2048, 1025)});
  c.push_back({"rle8_paid_for", rle(kBiRle8, 4096, 1024, earning), 4096, 1024, std::nullopt});
  c.push_back({"rle8_one_byte_short", rle(kBiRle8, 4096, 1024, earning - 1), 4096, 1024,
               unpaid(earning - 1, (earning - 1) * kRlePixelsPerByte, 4096, 1024)});
  c.push_back({"rle8_pixel_limit_paid_for",
               rle(kBiRle8, 4096, 2048, kMaxPixels / kRlePixelsPerByte), 4096, 2048, std::nullopt});
  // A pixel offset past the end leaves no stream at all.
  Bytes no_stream = rle(kBiRle8, 2048, 1025, 2);
  no_stream[10] = 0xFF;
  c.push_back(
      {"rle8_offset_past_the_end", no_stream, 2048, 1025, unpaid(0, kRleFreePixels, 2048, 1025)});
  return c;
}

class Limit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limit, AtTheLimitDecodesPastItIsRefused) {
  const LimitCase& c = GetParam();
  auto header = platform::bmp::probe(c.file);
  auto image = platform::bmp::decode(c.file);
  if (c.refusal) {
    ASSERT_FALSE(image.ok()) << "decoded " << image.value().width << "x" << image.value().height;
    EXPECT_EQ(image.error().reason, *c.refusal);
    ASSERT_FALSE(header.ok());
    EXPECT_EQ(header.error().reason, *c.refusal);
    return;
  }
  ASSERT_TRUE(image.ok()) << image.error().reason;
  ASSERT_TRUE(header.ok()) << header.error().reason;
  const platform::bmp::Image& i = image.value();
  EXPECT_EQ(i.width, c.width);
  EXPECT_EQ(i.height, c.height);
  EXPECT_EQ(i.pixels.size(), i.stride * static_cast<std::size_t>(c.height));
  // The far corner is there: the whole picture was decoded.
  const Rgb corner = platform::bmp::pixel_rgb(i, c.width - 1, c.height - 1);
  EXPECT_EQ(corner, i.bit_count == 1 ? kBlack : kRed);
  EXPECT_EQ(platform::bmp::pixel_rgb(i, 1, 0), i.bit_count == 1 ? kWhite : kRed);
}

INSTANTIATE_TEST_SUITE_P(Table, Limit, ::testing::ValuesIn(limit_cases()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace bmp_test
