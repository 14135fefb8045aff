// SPDX-License-Identifier: MIT
#include "scaler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::host::sdl {
namespace {

TEST(ArgbFromRgb565, WidensEachChannelByRepeatingItsTopBits) {
  const struct {
    std::uint16_t in;
    // A 5-bit channel repeats its top three bits below itself and the 6-bit green its top two, so
    // full stays full and zero stays zero. In 0x8410 red is 10000, which becomes 10000100 (0x84),
    // and green is 100000, which becomes 10000010 (0x82).
    std::uint32_t out;
  } cases[] = {{0x0000, 0xFF000000}, {0xFFFF, 0xFFFFFFFF}, {0xF800, 0xFFFF0000},
               {0x07E0, 0xFF00FF00}, {0x001F, 0xFF0000FF}, {0x8410, 0xFF848284},
               {0x0821, 0xFF080408}, {0x7BEF, 0xFF7B7D7B}};
  for (const auto& c : cases) EXPECT_EQ(argb_from_rgb565(c.in), c.out) << std::hex << c.in;
}

TEST(ArgbFromRgb565, KeepsEveryValuesChannelsInTheTopBits) {
  // The counter is wider than 16 bits because a 16-bit one would wrap to 0 before reaching 65536
  // and the loop would not end.
  for (std::uint32_t p = 0; p < 65536; ++p) {
    const std::uint32_t argb = argb_from_rgb565(static_cast<std::uint16_t>(p));
    ASSERT_EQ(argb >> 24, 0xFFu) << p;
    // Each shift drops the low bits filled in by the widening: red's top five bits start at bit
    // 19, green's top six at bit 10 and blue's top five at bit 3.
    ASSERT_EQ((argb >> 19) & 0x1F, p >> 11) << p;
    ASSERT_EQ((argb >> 10) & 0x3F, (p >> 5) & 0x3F) << p;
    ASSERT_EQ((argb >> 3) & 0x1F, p & 0x1F) << p;
  }
}

TEST(NearestScaler, EachTargetPixelShowsTheSourcePixelUnderItsCentre) {
  // The entry for target pixel t is (t + 0.5) * source / target, rounded down. For 640 to 960, t =
  // 2 gives 1.67, so 1, and t = 3 gives 2.33, so 2. For 640 to 320, t = 0 gives exactly 1, which
  // is why the right-hand pixel of each pair stays.
  const struct {
    int source;
    int target;
    std::vector<int> first;  // the map's first entries
    int last;
  } cases[] = {
      {640, 640, {0, 1, 2, 3}, 639},
      {640, 1280, {0, 0, 1, 1, 2, 2}, 639},
      {640, 960, {0, 1, 1, 2, 3, 3, 4}, 639},  // 1.5: every other pixel doubled
      {640, 320, {1, 3, 5}, 639},              // halving keeps the right-hand pixel
      {3, 7, {0, 0, 1, 1, 1, 2, 2}, 2},
      {480, 720, {0, 1, 1, 2}, 479},
  };
  for (const auto& c : cases) {
    NearestScaler scaler;
    // Both axes get the same sizes, so one table of expected entries serves for the columns and
    // the rows.
    scaler.configure(c.source, c.source, c.target, c.target);
    ASSERT_EQ(scaler.target_width(), c.target);
    for (std::size_t i = 0; i < c.first.size(); ++i) {
      EXPECT_EQ(scaler.source_column(static_cast<int>(i)), c.first[i])
          << c.source << "->" << c.target;
      EXPECT_EQ(scaler.source_row(static_cast<int>(i)), c.first[i]) << c.source << "->" << c.target;
    }
    EXPECT_EQ(scaler.source_column(c.target - 1), c.last) << c.source << "->" << c.target;
  }
}

// Shares a small frame and a guarded target among the tests of scaling into memory. Both have
// padding at the end of their rows, so mixing up width and pitch shows in the result.
class ScaleInto : public ::testing::Test {
 protected:
  // Its top byte is 0xDE, while each converted pixel has 0xFF there, so a written pixel cannot be
  // mistaken for an untouched one.
  static constexpr std::uint32_t kGuard = 0xDEADBEEF;
  static constexpr int kTargetPitchPixels = 9;  // 7 used, 2 of padding

  // A 3 x 2 frame in rows of 4 pixels (one of padding, never shown).
  std::vector<std::uint16_t> frame_pixels{0xF800, 0x07E0, 0x001F, 0x1234,
                                          0xFFFF, 0x0000, 0xFFE0, 0x4321};
  // Must stay below frame_pixels: members are initialised in the order they are declared, and this
  // view takes the vector's data pointer.
  CheckedFrame frame = CheckedFrame::check({frame_pixels.data(), 3, 2, 8}).value();
  std::vector<std::uint32_t> target = std::vector<std::uint32_t>(kTargetPitchPixels * 5, kGuard);

  bool untouched() const {
    for (std::uint32_t p : target) {
      if (p != kGuard) return false;
    }
    return true;
  }
};

TEST_F(ScaleInto, ScalesConvertsAndLeavesThePaddingAlone) {
  NearestScaler scaler;
  scaler.configure(3, 2, 7, 5);
  // Three columns spread over seven as 2, 3 and 2 pixels, and two rows over five as 2 and 3.
  ASSERT_TRUE(scaler.scale(frame, target.data(), kTargetPitchPixels * 4));
  constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF,
                          K = 0xFF000000, Y = 0xFFFFFF00, X = kGuard;
  // The X entries are padding that must keep the guard value. The frame's own padding, 0x1234 and
  // 0x4321, must not turn up anywhere.
  const std::vector<std::uint32_t> expected = {
      R, R, G, G, G, B, B, X, X,  //
      R, R, G, G, G, B, B, X, X,  //
      W, W, K, K, K, Y, Y, X, X,  //
      W, W, K, K, K, Y, Y, X, X,  //
      W, W, K, K, K, Y, Y, X, X,
  };
  EXPECT_EQ(target, expected);
}

TEST_F(ScaleInto, RefusesWhatDoesNotFitAndWritesNothing) {
  NearestScaler scaler;
  scaler.configure(3, 2, 7, 5);
  // The frames here are readable, so the scaler itself has to refuse them. A row of 7 pixels needs
  // 28 bytes, so a pitch of 24 is too short; a pitch of 34 is long enough but ends halfway through
  // a pixel.
  const struct {
    const char* what;
    FrameView frame;
    std::ptrdiff_t target_pitch;
  } cases[] = {
      {"other width", {frame_pixels.data(), 2, 2, 8}, kTargetPitchPixels * 4},
      {"other height", {frame_pixels.data(), 3, 1, 8}, kTargetPitchPixels * 4},
      {"target pitch short of a row", {frame_pixels.data(), 3, 2, 8}, 6 * 4},
      {"target pitch not whole pixels", {frame_pixels.data(), 3, 2, 8}, kTargetPitchPixels * 4 - 2},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(scaler.scale(CheckedFrame::check(c.frame).value(), target.data(), c.target_pitch))
        << c.what;
    EXPECT_TRUE(untouched()) << c.what;
  }
  // A frame the scaler could not read never reaches it: the host's one
  // check turns it away.
  const FrameView unreadable[] = {
      {nullptr, 3, 2, 8}, {frame_pixels.data(), 3, 2, 5}, {frame_pixels.data(), 3, 2, 7}};
  for (const FrameView& view : unreadable) EXPECT_FALSE(CheckedFrame::check(view).has_value());
  EXPECT_FALSE(scaler.scale(frame, nullptr, kTargetPitchPixels * 4));
}

TEST_F(ScaleInto, ARegionWritesExactlyTheTargetPixelsThatShowIt) {
  NearestScaler scaler;
  scaler.configure(3, 2, 7, 5);
  // The full drawing is the reference, so each region only has to match its own part of it.
  std::vector<std::uint32_t> whole(target.size(), kGuard);
  ASSERT_TRUE(scaler.scale(frame, whole.data(), kTargetPitchPixels * 4));
  // A band lists top, bottom, left and right in source pixels, with bottom and right excluded; a
  // Rect is x, y, width and height in the target. The band {0, 1, 1, 2} is the one pixel in row 0,
  // column 1, which covers target columns 2 to 4 and rows 0 and 1, so {2, 0, 3, 2}.
  const struct {
    Band region;
    Rect written;
  } cases[] = {
      {{0, 2, 0, 3}, {0, 0, 7, 5}},
      {{0, 1, 1, 2}, {2, 0, 3, 2}},
      {{1, 2, 2, 3}, {5, 2, 2, 3}},
      {{1, 2, 0, 2}, {0, 2, 5, 3}},
  };
  for (const auto& c : cases) {
    std::fill(target.begin(), target.end(), kGuard);
    Rect written;
    ASSERT_TRUE(scaler.scale(frame, target.data(), kTargetPitchPixels * 4, c.region, written));
    EXPECT_EQ(written, c.written);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < kTargetPitchPixels; ++x) {
        const bool inside = x >= c.written.x && x < c.written.x + c.written.width &&
                            y >= c.written.y && y < c.written.y + c.written.height;
        const std::size_t i = static_cast<std::size_t>(y * kTargetPitchPixels + x);
        EXPECT_EQ(target[i], inside ? whole[i] : kGuard) << x << "," << y;
      }
    }
  }
  // Empty bands and bands that reach outside the 3 x 2 source are refused as a whole, not clipped
  // to the part that would fit.
  for (const Band bad : {Band{0, 0, 0, 3}, Band{0, 2, 2, 2}, Band{-1, 1, 0, 3}, Band{0, 3, 0, 3},
                         Band{0, 2, 0, 4}}) {
    std::fill(target.begin(), target.end(), kGuard);
    Rect written;
    EXPECT_FALSE(scaler.scale(frame, target.data(), kTargetPitchPixels * 4, bad, written));
    EXPECT_TRUE(untouched());
  }
}

TEST_F(ScaleInto, AnUnconfiguredScalerRefuses) {
  NearestScaler scaler;
  EXPECT_FALSE(scaler.scale(frame, target.data(), kTargetPitchPixels * 4));
  // Configuring with an empty target leaves the scaler as unusable as one that was not configured
  // at all.
  scaler.configure(3, 2, 0, 5);
  EXPECT_FALSE(scaler.scale(frame, target.data(), kTargetPitchPixels * 4));
  EXPECT_TRUE(untouched());
}

// A changed band drawn alone must leave the target exactly as drawing the
// whole new frame does, in every scale: sharp's blend reaches into the
// neighbouring source pixels, so its band is wider than nearest's.
struct BandCase {
  const char* what;
  settings::Scale scale;
  int output_width;
  int output_height;
};

class BoxScalerBands : public ::testing::TestWithParam<BandCase> {};

// Gives noise that is the same on each run. The product wraps in unsigned arithmetic, which is
// well defined. One step of the seed shifts the 16-bit result by 31228 or 31229, so seeds 1 and 2
// differ at each pixel and a pixel left over from the old frame can be told apart.
std::vector<std::uint16_t> pattern(int width, int height, int seed) {
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint16_t>((x * 2221 + y * 3307 + seed * 977) * 40503u >> 3);
  return pixels;
}

TEST_P(BoxScalerBands, ABandDrawnAloneEqualsTheWholeFrameDrawn) {
  constexpr int kW = 40;
  constexpr int kH = 30;
  const BandCase& c = GetParam();
  const ScaleBox box = scale_box(c.scale, c.output_width, c.output_height, kW, kH);
  ASSERT_GT(box.shown.width, 0);
  BoxScaler scaler;
  scaler.fit(kW, kH, box);
  // Three spare pixels per row make the pitch differ from the picture's width.
  const int pitch_pixels = box.shown.width + 3;
  // An ASSERT inside the lambda returns from the lambda only, so a failure here is recorded but
  // the test goes on.
  const auto draw_whole = [&](const std::vector<std::uint16_t>& pixels,
                              std::vector<std::uint32_t>& target) {
    Rect written;
    ASSERT_TRUE(scaler.scale(CheckedFrame::check({pixels.data(), kW, kH, kW * 2}).value(),
                             target.data(), pitch_pixels * 4, Band{0, kH, 0, kW}, written));
    ASSERT_EQ(written, (Rect{0, 0, box.shown.width, box.shown.height}));
  };
  // One band inside the frame, the top row, the two lowest rows of the last column, a single
  // pixel, and the first column. Those at the borders have no neighbour on one side for a blend to
  // reach into.
  const Band bands[] = {
      {10, 14, 7, 19}, {0, 1, 0, kW}, {kH - 2, kH, kW - 1, kW}, {5, 6, 5, 6}, {0, kH, 0, 1}};
  for (const Band& band : bands) {
    SCOPED_TRACE(::testing::Message() << "band rows " << band.top << "-" << band.bottom
                                      << " columns " << band.left << "-" << band.right);
    const std::vector<std::uint16_t> before = pattern(kW, kH, 1);
    std::vector<std::uint16_t> after = before;
    const std::vector<std::uint16_t> other = pattern(kW, kH, 2);
    // The new frame differs from the old one inside the band and nowhere else, which is the
    // promise a caller makes when it draws only the band.
    for (int y = band.top; y < band.bottom; ++y)
      for (int x = band.left; x < band.right; ++x)
        after[static_cast<std::size_t>(y * kW + x)] = other[static_cast<std::size_t>(y * kW + x)];

    std::vector<std::uint32_t> by_band(static_cast<std::size_t>(pitch_pixels) * box.shown.height,
                                       0xDEADBEEF);
    std::vector<std::uint32_t> whole = by_band;
    // The band's target must hold the complete old frame first, since scaling a band leaves the
    // pixels outside it as they are.
    draw_whole(before, by_band);
    draw_whole(after, whole);
    Rect written;
    // If the written area were too small for the blend, the pixels around its edge would keep a
    // mix with the old colours and differ from the whole drawing.
    ASSERT_TRUE(scaler.scale(CheckedFrame::check({after.data(), kW, kH, kW * 2}).value(),
                             by_band.data(), pitch_pixels * 4, band, written));
    // covered must name the same rectangle without drawing, so a caller can learn beforehand which
    // pixels a band will touch.
    EXPECT_EQ(written, scaler.covered(band));
    for (int y = 0; y < box.shown.height; ++y)
      for (int x = 0; x < box.shown.width; ++x)
        ASSERT_EQ(by_band[static_cast<std::size_t>(y * pitch_pixels + x)],
                  whole[static_cast<std::size_t>(y * pitch_pixels + x)])
            << "target " << x << "," << y << " written " << written.x << "," << written.y << " "
            << written.width << "x" << written.height;
  }
}

std::string band_case_name(const ::testing::TestParamInfo<BandCase>& param) {
  return param.param.what;
}

// The sharp cases differ in the whole multiple below the smaller ratio: 70 / 30 = 2.33 goes
// through 2x, 79 / 40 = 1.98 through 1x and 95 / 30 = 3.17 through 3x. At 80 x 60 the ratio is
// exactly 2.
INSTANTIATE_TEST_SUITE_P(
    EachScale, BoxScalerBands,
    ::testing::Values(BandCase{"Fit", settings::Scale::Fit, 97, 61},
                      BandCase{"Integer", settings::Scale::Integer, 97, 61},
                      BandCase{"Stretch", settings::Scale::Stretch, 97, 61},
                      BandCase{"SharpThrough2x", settings::Scale::Sharp, 100, 70},
                      BandCase{"SharpThrough1x", settings::Scale::Sharp, 79, 61},
                      BandCase{"SharpThrough3x", settings::Scale::Sharp, 150, 95},
                      BandCase{"SharpAtAWholeMultiple", settings::Scale::Sharp, 80, 60}),
    band_case_name);

TEST(SharpScaler, ABandReachesPastNearestsWhereTheBlendDoes) {
  const ScaleBox box =
      scale_box(settings::Scale::Sharp, 100, 70, 40, 30);  // 93 x 70 through 80 x 60
  ASSERT_TRUE(box.linear);
  NearestScaler nearest;
  // Given the size of the sharp box, so the two rectangles can differ only through the blend.
  nearest.configure(40, 30, box.shown.width, box.shown.height);
  BoxScaler sharp;
  sharp.fit(40, 30, box);
  const Band band{10, 14, 7, 19};
  const Rect n = nearest.covered(band);
  const Rect s = sharp.covered(band);
  // Nearest's pixels and some of their neighbours, no more than the one
  // blended pixel past them on a side.
  EXPECT_NE(s, n);
  // Equal rectangles would pass this too, so it takes the inequality above as well to show that
  // sharp reaches further.
  EXPECT_TRUE(s.x <= n.x && s.y <= n.y && s.x + s.width >= n.x + n.width &&
              s.y + s.height >= n.y + n.height);
  // Each side is measured by itself. For the right and the bottom, the start plus the size gives
  // the excluded edge, and the difference between the two edges is the reach.
  EXPECT_LE(n.x - s.x, 2);
  EXPECT_LE(n.y - s.y, 2);
  EXPECT_LE(s.x + s.width - n.x - n.width, 2);
  EXPECT_LE(s.y + s.height - n.y - n.height, 2);
}

}  // namespace
}  // namespace platform::host::sdl
