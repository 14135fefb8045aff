// SPDX-License-Identifier: MIT
// What the framebuffer sends after each frame: the whole first frame, then
// only the bands of rows that changed, each as wide as its widest change.
#include "present/frame_damage.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::host::sdl {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
// Counted in pixels, while CheckedFrame takes its pitch in bytes: 44 * 2 = 88.
constexpr int kPitchPixels = 44;  // rows padded: the padding is never compared

struct Picture {
  std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(kPitchPixels * kHeight, 0x1111);
  // Does not check x against kWidth: columns 40 to 43 reach the padding, which the padding test
  // relies on.
  void set(int x, int y, std::uint16_t value) {
    pixels[static_cast<std::size_t>(y * kPitchPixels + x)] = value;
  }
  // The frame points into pixels, so the picture must stay alive and its vector unresized while
  // the frame is in use.
  CheckedFrame view() const {
    return CheckedFrame::check({pixels.data(), kWidth, kHeight, kPitchPixels * 2}).value();
  }
};

// Each call also moves the baseline: the picture passed here is what the next update compares
// with. A band reads top, bottom, left, right, with bottom and right one past the last change.
std::vector<Band> bands(FrameDamage& damage, const Picture& picture) {
  const auto changed = damage.update(picture.view());
  return {changed.begin(), changed.end()};
}

TEST(FrameDamage, TheFirstFrameAndAFrameOfAnotherSizeAreWhole) {
  FrameDamage damage;
  Picture picture;
  EXPECT_EQ(bands(damage, picture), (std::vector<Band>{{0, kHeight, 0, kWidth}}));
  EXPECT_EQ(bands(damage, picture), std::vector<Band>{});
  // Same memory and same pitch, one column fewer: no pixel changed, so the size alone makes this
  // frame whole.
  const CheckedFrame smaller =
      CheckedFrame::check({picture.pixels.data(), kWidth - 1, kHeight, kPitchPixels * 2}).value();
  const auto changed = damage.update(smaller);
  EXPECT_EQ(std::vector<Band>(changed.begin(), changed.end()),
            (std::vector<Band>{{0, kHeight, 0, kWidth - 1}}));
  damage.forget();
  EXPECT_EQ(bands(damage, picture), (std::vector<Band>{{0, kHeight, 0, kWidth}}));
}

// Changed rows that touch share one band: columns 10, 2 and 20 on rows 4 to 6 give {4, 7, 2, 21}.
// There are at most eight bands. In the last case rows 0 to 12 use seven, and the eighth starts at
// row 14 and also takes rows 16 and 18, so it ends at 19 and spans columns 1 to 5, unchanged rows
// included.
TEST(FrameDamage, ChangedRowsMakeBandsAsWideAsTheirChanges) {
  const struct {
    const char* what;
    std::vector<std::array<int, 2>> changes;  // x, y
    std::vector<Band> expected;
  } cases[] = {
      {"one pixel", {{5, 7}}, {{7, 8, 5, 6}}},
      {"the corners", {{0, 0}, {kWidth - 1, kHeight - 1}}, {{0, 1, 0, 1}, {29, 30, 39, 40}}},
      {"a row's two ends", {{0, 3}, {kWidth - 1, 3}}, {{3, 4, 0, kWidth}}},
      {"next rows join", {{10, 4}, {2, 5}, {20, 6}}, {{4, 7, 2, 21}}},
      {"a gap splits", {{10, 4}, {10, 6}}, {{4, 5, 10, 11}, {6, 7, 10, 11}}},
      {"the last band takes the rest",
       {{1, 0}, {1, 2}, {1, 4}, {1, 6}, {1, 8}, {1, 10}, {1, 12}, {1, 14}, {3, 16}, {5, 18}},
       {{0, 1, 1, 2},
        {2, 3, 1, 2},
        {4, 5, 1, 2},
        {6, 7, 1, 2},
        {8, 9, 1, 2},
        {10, 11, 1, 2},
        {12, 13, 1, 2},
        {14, 19, 1, 6}}},
  };
  for (const auto& c : cases) {
    FrameDamage damage;
    Picture picture;
    // The first update reports the whole frame; the result is dropped, as the call only sets the
    // baseline.
    bands(damage, picture);
    for (const auto& [x, y] : c.changes) picture.set(x, y, 0x2222);
    EXPECT_EQ(bands(damage, picture), c.expected) << c.what;
    // Kept: the same frame again changed nothing; going back changes it back.
    EXPECT_EQ(bands(damage, picture), std::vector<Band>{}) << c.what;
    for (const auto& [x, y] : c.changes) picture.set(x, y, 0x1111);
    EXPECT_EQ(bands(damage, picture), c.expected) << c.what;
  }
}

TEST(FrameDamage, ThePaddingIsNeverCompared) {
  FrameDamage damage;
  Picture picture;
  bands(damage, picture);
  // Column 41 lies past the 40 visible ones but inside the 44 of the pitch.
  for (int y = 0; y < kHeight; ++y) picture.set(kWidth + 1, y, 0x3333);
  EXPECT_EQ(bands(damage, picture), std::vector<Band>{});
}

}  // namespace
}  // namespace platform::host::sdl
