// SPDX-License-Identifier: MIT
// Every valid file cut at every length is refused, with the reason of the
// stage the cut falls in: never a crash, never a partial picture.
#include <gtest/gtest.h>

#include <string>

#include "bmp_test_util.h"

namespace bmp_test {
namespace {

// Valid files of several header kinds and pixel formats are cut at each possible length, and the
// decoder must refuse every piece with the right message. An entry keeps a builder instead of
// finished bytes, because the test needs both the file from build() and the section offsets from
// layout(). expected_reason() compares the cut with those offsets in file order to find the
// message. For compressed pixels it returns an empty string, which tells the test to check just
// the start of the message.
struct TruncationCase {
  std::string name;
  BmpBuilder builder;
  // Must agree with the header chosen in the builder, since both the end of the header and the
  // number in the message come from it.
  std::uint32_t header_size;
  bool rle = false;
};

// The order of the tests matters: each one relies on the cut having passed all the sections before
// it. With the 12-byte core header, cuts 18 to 25 report the info header, and from 26 on the later
// sections decide.
std::string expected_reason(const TruncationCase& c, std::size_t cut) {
  const test_support::BmpLayout l = c.builder.layout();
  if (cut < 14) return "file is shorter than the 14-byte file header";
  // The info header begins with its own 4-byte size, so below 14 + 4 = 18 bytes that size can't be
  // read and the message can't quote it.
  if (cut < 18) return "file ends before the info header";
  if (cut < 14 + std::size_t{c.header_size}) {
    return "file ends inside the " + std::to_string(c.header_size) + "-byte info header";
  }
  // Where the palette starts right after the header, this can't be true and the cut falls through
  // to the next test.
  if (cut < l.palette_begin) return "file ends inside the channel masks";
  if (cut < l.pixels_begin) return "file ends inside the colour table";
  return c.rle ? "" : "pixel data is truncated";
}

std::vector<TruncationCase> cases() {
  using B = BmpBuilder;
  std::vector<TruncationCase> out;
  out.push_back(
      {"info8", B{}.size(2, 2).bits(8).palette({bc(kRed), bc(kBlue)}).row({0, 1}).row({1, 0}), 40});
  out.push_back({"info16_masks_after_header",
                 B{}.size(1, 2)
                     .bits(16)
                     .compression(test_support::kBiBitfields)
                     .masks(0xF800, 0x7E0, 0x1F)
                     .row(B::words16({1}))
                     .row(B::words16({2})),
                 40});
  out.push_back({"core1",
                 B{}.header(BmpHeader::kCore)
                     .size(3, 2)
                     .bits(1)
                     .palette({bc(kRed), bc(kBlue)})
                     .row(B::indices(1, {0, 1, 0}))
                     .row(B::indices(1, {1, 0, 1})),
                 12});
  out.push_back({"v5_32_bitfields",
                 B{}.header(BmpHeader::kV5)
                     .size(2, 1)
                     .bits(32)
                     .compression(test_support::kBiBitfields)
                     .masks(0xFF0000, 0xFF00, 0xFF)
                     .row(B::dwords32({1, 2})),
                 124});
  out.push_back({"v4_24",
                 B{}.header(BmpHeader::kV4).size(2, 2).bits(24).row(Bytes(6, 1)).row(Bytes(6, 2)),
                 108});
  // The streams end on a run, not on an end of line, so no cut reaches every row.
  out.push_back({"rle8",
                 B{}.size(4, 2)
                     .bits(8)
                     .compression(test_support::kBiRle8)
                     .palette({bc(kRed), bc(kBlue)})
                     .raw_pixels(B::rle({4, 1, 0, 0, 0, 3, 1, 0, 1, 0, 1, 1, 0, 1})),
                 40, true});
  // The second row is three literal pixels, 0, 1, 1, in two bytes without padding, then a run of
  // one pixel. Without the closing 0, 1 all pixels are present, yet the file must still be
  // refused.
  out.push_back({"rle4",
                 B{}.size(4, 2)
                     .bits(4)
                     .compression(test_support::kBiRle4)
                     .palette({bc(kRed), bc(kBlue)})
                     .raw_pixels(B::rle({4, 0x10, 0, 0, 0, 3, 0x01, 0x10, 1, 0x10, 0, 1})),
                 40, true});
  return out;
}

class Truncated : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(Truncated, EveryCutIsRefusedAtItsStage) {
  const TruncationCase& c = GetParam();
  const Bytes whole = c.builder.build();
  // Without this check a broken entry would pass, because a file that never decodes is refused at
  // each cut as well.
  ASSERT_TRUE(platform::bmp::decode(whole).ok()) << "the uncut file must decode";
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    // The copy holds just the bytes before the cut, so a read beyond it leaves the buffer instead
    // of quietly finding the rest of the file.
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    auto result = platform::bmp::decode(part);
    ASSERT_FALSE(result.ok()) << "cut at " << cut << " of " << whole.size() << " decoded";
    const std::string want = expected_reason(c, cut);
    if (want.empty()) {
      // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
      // exact wording after the prefix depends on where in the stream the cut falls.
      EXPECT_EQ(result.error().reason.rfind("RLE ", 0), 0u)
          << "cut at " << cut << ": " << result.error().reason;
    } else {
      EXPECT_EQ(result.error().reason, want) << "cut at " << cut;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Truncated, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace bmp_test
