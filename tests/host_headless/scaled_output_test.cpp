// SPDX-License-Identifier: MIT
// The headless host's output: a 640 x 480 frame on a 1920 x 1080 screen in
// each scale, checked pixel by pixel against what the scale means, worked
// out here on its own (not through the host's rule or scaler).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/host/headless.h"
#include "platform/settings/settings.h"
#include "rgb565.h"
#include "tests/support/alloc_counter.h"

namespace {

using platform::host::argb_from_rgb565;
using platform::host::FrameView;
using platform::host::HeadlessHost;
using platform::host::ShownOutput;
using platform::settings::Scale;

// Presents one busy 640 x 480 frame through the headless host under each scale setting and
// compares the scaled output with positions and colours computed here. The fixture's show sets the
// scale and output size, presents, and hands back the host's output; black_around then checks the
// bars and nearest_in the picture for the nearest-sampled scales. Sharp has its own bilinear
// reference. The last test counts allocations once the scaler has been sized.
constexpr int kModeWidth = 640;
constexpr int kModeHeight = 480;
constexpr std::uint32_t kBlack = 0xFF000000u;

// Every pixel differs from its neighbours in every channel, so a pixel taken
// from the wrong place, or a block of the wrong size, shows.
std::vector<std::uint16_t> busy_frame() {
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(kModeWidth) * kModeHeight);
  for (int y = 0; y < kModeHeight; ++y)
    for (int x = 0; x < kModeWidth; ++x) {
      const unsigned r = (x * 7 + y * 3) & 31u;
      // The (x * y) % 5 term shifts green by at most 4 between neighbours, less than the steps of
      // 13 and 29, so adjacent pixels still differ after the mask.
      const unsigned g = (x * 13 + y * 29 + (x * y) % 5) & 63u;
      const unsigned b = (x * 5 + y * 11 + 17) & 31u;
      pixels[static_cast<std::size_t>(y) * kModeWidth + x] =
          static_cast<std::uint16_t>(r << 11 | g << 5 | b);
    }
  return pixels;
}

class ScaledOutput : public ::testing::Test {
 protected:
  // The current settings outlive the fixture, so the defaults go back in to keep one test's scale
  // out of the next.
  void TearDown() override { platform::settings::set_current(platform::settings::Settings{}); }

  // Scale and output size are set before the present, so that the presented frame is scaled with
  // them. The view's pitch is in bytes, hence twice the width for 16-bit pixels. Callers finish
  // with one output before calling show again.
  const ShownOutput& show(Scale scale, int width, int height) {
    platform::settings::Settings settings;
    settings.scale = scale;
    platform::settings::set_current(settings);
    host_.set_output_size(width, height);
    host_.present(FrameView{frame_.data(), kModeWidth, kModeHeight, kModeWidth * 2});
    return host_.output();
  }

  std::uint32_t source(int x, int y) const {
    return argb_from_rgb565(frame_[static_cast<std::size_t>(y) * kModeWidth + x]);
  }

  // The pixels outside [x0, x1) x [y0, y1) are black.
  static ::testing::AssertionResult black_around(const ShownOutput& out, int x0, int y0, int x1,
                                                 int y1) {
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        // The box is half open: x1 and y1 are the first bar column and row after it. The
        // comparison with kBlack includes alpha, so a transparent bar pixel fails too.
        const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
        if (!inside && out.at(x, y) != kBlack)
          return ::testing::AssertionFailure()
                 << "bar pixel " << x << "," << y << " is " << std::hex << out.at(x, y);
      }
    return ::testing::AssertionSuccess();
  }

  // Nearest: each output pixel of the box shows the source pixel under its centre.
  ::testing::AssertionResult nearest_in(const ShownOutput& out, int x0, int y0, int w,
                                        int h) const {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // For a 1440 wide box, columns 0 and 1 give 0.22 and 0.67, so source 0; columns 2 and 3
        // give source 1; columns 4 to 6 give source 2. Blocks are thus 2 or 3 pixels wide at 2.25
        // times.
        const int sx = static_cast<int>((x + 0.5) * kModeWidth / w);
        const int sy = static_cast<int>((y + 0.5) * kModeHeight / h);
        if (out.at(x0 + x, y0 + y) != source(sx, sy))
          return ::testing::AssertionFailure()
                 << "box pixel " << x << "," << y << " is not source " << sx << "," << sy;
      }
    return ::testing::AssertionSuccess();
  }

  HeadlessHost host_;
  std::vector<std::uint16_t> frame_ = busy_frame();
};

// Until set_output_size is called the output stays empty, while the capture still holds the
// unscaled 16-bit pixels.
TEST_F(ScaledOutput, WithoutAnOutputSizeNothingIsScaledAndFramesAreKeptAsBefore) {
  host_.present(FrameView{frame_.data(), kModeWidth, kModeHeight, kModeWidth * 2});
  EXPECT_EQ(host_.output().width, 0);
  EXPECT_TRUE(host_.output().pixels.empty());
  ASSERT_EQ(host_.frames().size(), 1u);
  EXPECT_EQ(host_.frames().back().pixels, frame_);
}

TEST_F(ScaledOutput, IntegerIsA1280By960BoxCentredEachSourcePixelA2By2Block) {
  const ShownOutput& out = show(Scale::Integer, 1920, 1080);
  ASSERT_EQ(out.width, 1920);
  ASSERT_EQ(out.height, 1080);
  // The screen is 3 times the mode's width but only 2.25 times its height, so the largest whole
  // factor is 2. The 1280 x 960 box leaves 640 columns and 120 rows, split evenly into margins of
  // 320 and 60.
  EXPECT_TRUE(black_around(out, 320, 60, 1600, 1020));
  // k walks the 2 x 2 block: k % 2 is the column, k / 2 the row.
  for (int y = 0; y < kModeHeight; ++y)
    for (int x = 0; x < kModeWidth; ++x)
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(out.at(320 + 2 * x + k % 2, 60 + 2 * y + k / 2), source(x, y))
            << x << "," << y << " part " << k;
}

// At exactly 2 times there is nothing left to filter, so the colours must match exactly, without
// the tolerance the 2.25 times case needs.
TEST_F(ScaledOutput, SharpAtAWholeMultipleIsExactlyInteger) {
  const ShownOutput& out = show(Scale::Sharp, 1280, 960);
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x) ASSERT_EQ(out.at(x, y), source(x / 2, y / 2)) << x << "," << y;
}

TEST_F(ScaledOutput, FitAndStretchFillTheirBoxesNearestSampled) {
  const struct {
    Scale scale;
    int x, y, width, height;
  } cases[] = {
      {Scale::Fit, 240, 0, 1440, 1080},  // 2.25 times, bars left and right
      {Scale::Stretch, 0, 0, 1920, 1080},
  };
  for (const auto& c : cases) {
    const ShownOutput& out = show(c.scale, 1920, 1080);
    // For Stretch the box is the whole screen, so this has no bar pixels to check and nearest_in
    // does the work.
    EXPECT_TRUE(black_around(out, c.x, c.y, c.x + c.width, c.y + c.height))
        << static_cast<int>(c.scale);
    EXPECT_TRUE(nearest_in(out, c.x, c.y, c.width, c.height)) << static_cast<int>(c.scale);
  }
}

TEST_F(ScaledOutput, SharpIsTheDoubledFrameFilteredLinearlyTo1440By1080) {
  const ShownOutput& out = show(Scale::Sharp, 1920, 1080);
  EXPECT_TRUE(black_around(out, 240, 0, 1680, 1080));
  // The reference: the frame doubled (1280 x 960), then bilinear with pixel
  // centres at half steps and the edges held, down to 1440 x 1080.
  constexpr int kWholeW = 1280, kWholeH = 960, kW = 1440, kH = 1080;
  // Halving the coordinates reads the doubled frame without building it; shift picks red (16),
  // green (8) or blue (0).
  const auto doubled = [&](int x, int y, int shift) {
    return static_cast<double>((source(x / 2, y / 2) >> shift) & 0xFF);
  };
  // Finds the two doubled pixels around output position i and the weight t of the second. From
  // 1280 to 1440, i = 1 gives u = 0.83, so pixels 0 and 1 with t = 0.83. At i = 0, u is -0.06 and
  // is held at 0; at i = 1439, lo is 1279 and hi is held there too.
  const auto axis = [](int i, int whole, int target, int& lo, int& hi, double& t) {
    double u = (i + 0.5) * whole / target - 0.5;
    if (u < 0) u = 0;
    lo = static_cast<int>(std::floor(u));
    t = u - lo;
    hi = std::min(lo + 1, whole - 1);
  };
  int worst = 0;
  for (int y = 0; y < kH; ++y) {
    int y0 = 0, y1 = 0;
    double ty = 0;
    axis(y, kWholeH, kH, y0, y1, ty);
    for (int x = 0; x < kW; ++x) {
      int x0 = 0, x1 = 0;
      double tx = 0;
      axis(x, kWholeW, kW, x0, x1, tx);
      const std::uint32_t got = out.at(240 + x, y);
      ASSERT_EQ(got >> 24, 0xFFu);
      for (int shift : {16, 8, 0}) {
        const double top = doubled(x0, y0, shift) * (1 - tx) + doubled(x1, y0, shift) * tx;
        const double bottom = doubled(x0, y1, shift) * (1 - tx) + doubled(x1, y1, shift) * tx;
        const double want = top * (1 - ty) + bottom * ty;
        const double off = std::fabs(static_cast<double>((got >> shift) & 0xFF) - want);
        // One level of difference per channel leaves room for rounding in the host's scaler.
        ASSERT_LE(off, 1.0) << x << "," << y << " channel " << shift;
        // Kept in hundredths of a level because the recorded property is an integer: 0.5 off is
        // stored as 50.
        worst = std::max(worst, static_cast<int>(std::lround(off * 100)));
      }
    }
  }
  RecordProperty("worst_off_hundredths", worst);
}

TEST_F(ScaledOutput, SteadyPresentingInEachScaleAllocatesNothing) {
  for (Scale scale : {Scale::Fit, Scale::Integer, Scale::Sharp, Scale::Stretch}) {
    // With one frame kept, show already fills the capture, so later presents cannot allocate by
    // growing the history.
    host_.set_frame_limit(1);
    show(scale, 1920, 1080);  // sizes the scaler
    // Counted after show, so that setting up the scaler for this scale is left out.
    const std::size_t before = qv_test::allocation_count();
    for (int i = 0; i < 3; ++i)
      host_.present(FrameView{frame_.data(), kModeWidth, kModeHeight, kModeWidth * 2});
    EXPECT_EQ(qv_test::allocation_count() - before, 0u) << static_cast<int>(scale);
  }
}

}  // namespace
