// SPDX-License-Identifier: MIT
// The framebuffer drawing on plain SDL surfaces of the usual screen formats:
// the host's own scaler for 32-bit screens, SDL's conversion for the rest.
#include "present/frame_drawer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform::host::sdl {
namespace {

// Channels all zero or full, so every format holds them exactly.
constexpr std::uint16_t k565[8] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0xFFE0, 0xF81F, 0x07FF, 0x0000};
// The colours of k565 in the same order, as 0xRRGGBB, so one index serves both tables.
constexpr std::uint32_t kRgb[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                   0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000};
// No test colour is stored with this byte in the formats below, so a byte that still holds it was
// not drawn.
constexpr Uint8 kGarbage = 0x55;

// Each test runs once per screen format, with a fresh surface and a fresh drawer.
class FrameDrawerOn : public ::testing::TestWithParam<Uint32> {
 protected:
  void SetUp() override {
    // 12 x 8, a 4 x 2 frame: three times enlarged, a black row above and below.
    target_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, 12, 8, SDL_BITSPERPIXEL(GetParam()), GetParam()));
    ASSERT_NE(target_, nullptr) << SDL_GetError();
    std::memset(target_->pixels, kGarbage, static_cast<std::size_t>(target_->pitch) * target_->h);
  }

  // Copies the pixel byte by byte, because a 24-bit pixel fits no integer type and may lie
  // unaligned. SDL_GetRGB widens short channels to the full range, so a 565 red of 31 reads as 255
  // and compares equal to kRgb.
  std::uint32_t rgb_at(int x, int y) const {
    const auto* row = static_cast<const unsigned char*>(target_->pixels) +
                      static_cast<std::ptrdiff_t>(y) * target_->pitch;
    std::uint32_t raw = 0;
    std::memcpy(&raw, row + static_cast<std::ptrdiff_t>(x) * target_->format->BytesPerPixel,
                target_->format->BytesPerPixel);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(raw, target_->format, &r, &g, &b);
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  }

  // Checks the visible bytes only; the padding up to the pitch is left out.
  bool row_untouched(int y) const {
    const auto* row = static_cast<const unsigned char*>(target_->pixels) +
                      static_cast<std::ptrdiff_t>(y) * target_->pitch;
    for (int i = 0; i < target_->w * target_->format->BytesPerPixel; ++i) {
      if (row[i] != kGarbage) return false;
    }
    return true;
  }

  // Must be declared before frame_, which points into it: members are initialised in the order of
  // declaration.
  std::vector<std::uint16_t> pixels_{std::begin(k565), std::end(k565)};
  CheckedFrame frame_ = CheckedFrame::check({pixels_.data(), 4, 2, 8}).value();
  // The width allows 12 / 4 = 3 times and the height 8 / 2 = 4, so 3 wins: 12 x 6, with the two
  // spare rows split above and below.
  const Rect shown_ = fit_box(12, 8, 4, 2);
  SdlPtr<SDL_Surface> target_;
  FrameDrawer drawer_;
};

TEST_P(FrameDrawerOn, DrawsTheBarsBlackAndEveryPixelOfThePicture) {
  ASSERT_EQ(shown_, (Rect{0, 1, 12, 6}));
  ASSERT_TRUE(drawer_.draw_whole(*target_, frame_, shown_).ok);
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(rgb_at(x, 0), 0u) << x;
    EXPECT_EQ(rgb_at(x, 7), 0u) << x;
    for (int y = 1; y < 7; ++y) {
      // Each frame pixel covers a 3 x 3 block. At 7,5 the row is (5 - 1) / 3 = 1 and the column 7
      // / 3 = 2, so the index is 6.
      EXPECT_EQ(rgb_at(x, y), kRgb[((y - 1) / 3) * 4 + x / 3]) << x << "," << y;
    }
  }
}

TEST_P(FrameDrawerOn, LeavesTheBarsAloneWhenNotAsked) {
  // The band covers the whole frame, and still only draw_whole may paint the bars.
  ASSERT_TRUE(drawer_.draw(*target_, frame_, shown_, Band{0, 2, 0, 4}).ok);
  EXPECT_TRUE(row_untouched(0));
  EXPECT_TRUE(row_untouched(7));
  EXPECT_EQ(rgb_at(0, 1), kRgb[0]);
}

TEST_P(FrameDrawerOn, FollowsAFrameOfANewSize) {
  ASSERT_TRUE(drawer_.draw_whole(*target_, frame_, shown_).ok);
  // Now 2 x 1 (the frame's first row, two columns) over the same rectangle.
  const CheckedFrame smaller = CheckedFrame::check({pixels_.data(), 2, 1, 8}).value();
  // The same drawer again, so nothing kept for 4 x 2 may survive. Each pixel is now 6 columns
  // wide: x 6 must be green, where the old size would give blue.
  ASSERT_TRUE(drawer_.draw_whole(*target_, smaller, shown_).ok);
  for (int x = 0; x < 12; ++x) {
    for (int y = 1; y < 7; ++y) EXPECT_EQ(rgb_at(x, y), kRgb[x / 6]) << x << "," << y;
  }
}

// The surface is 12 x 8, so 1 + 12 and 3 + 6 each run one past it. A refusal must come before the
// first write, bars included, since every row is checked and the cases share one surface.
TEST_P(FrameDrawerOn, RefusesRectanglesOutsideTheSurfaceAndUnreadableFrames) {
  const struct {
    const char* what;
    Rect shown;
  } cases[] = {
      {"empty rectangle", {0, 1, 0, 6}},
      {"left of the surface", {-1, 1, 12, 6}},
      {"past the right edge", {1, 1, 12, 6}},
      {"past the bottom", {0, 3, 12, 6}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(drawer_.draw_whole(*target_, frame_, c.shown).ok) << c.what;
    for (int y = 0; y < 8; ++y) EXPECT_TRUE(row_untouched(y)) << c.what << " row " << y;
  }
  // Unreadable frames never reach the drawer: the host's one check turns
  // them away.
  EXPECT_FALSE(CheckedFrame::check({nullptr, 4, 2, 8}).has_value());
  // Four pixels of two bytes need a pitch of at least 8.
  EXPECT_FALSE(CheckedFrame::check({pixels_.data(), 4, 2, 6}).has_value());
}

INSTANTIATE_TEST_SUITE_P(ScreenFormats, FrameDrawerOn,
                         ::testing::Values(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_BGR24),
                         [](const ::testing::TestParamInfo<Uint32>& param) {
                           std::string name = SDL_GetPixelFormatName(param.param);
                           // Keeps what follows the last underscore, so SDL_PIXELFORMAT_RGB565
                           // becomes RGB565. The suffixes must differ, as gtest refuses duplicate
                           // names.
                           return name.substr(name.rfind('_') + 1);
                         });

}  // namespace
}  // namespace platform::host::sdl
