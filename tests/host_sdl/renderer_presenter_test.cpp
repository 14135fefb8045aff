// SPDX-License-Identifier: MIT
// The renderer presenter in each scale, on SDL's software renderer drawing
// into a surface: the picture in the scale's box, black around it; integer
// in exact blocks; sharp through its whole multiple, then smoothed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/settings/settings.h"
#include "present/presenter.h"
#include "rgb565.h"
#include "scale_box.h"

namespace platform::host::sdl {
namespace {

using settings::Scale;

constexpr int kOutW = 190;  // fit 190 x 95, integer 4x (160 x 80), stretch the whole
constexpr int kOutH = 150;
constexpr int kModeW = 40;
constexpr int kModeH = 20;
constexpr std::uint16_t kColours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};

// Blocks of 5 x 5 pixels, 8 across and 4 down. The colour index goes up by one per block in both
// directions, so blocks that share a side always differ in colour.
std::uint16_t source(int x, int y) { return kColours[(x / 5 + y / 5) % 4]; }

// Rows are stepped by the surface's pitch in bytes, which may exceed the width times four. The
// alpha byte is forced to 0xFF so that only the colour is compared, whatever alpha the renderer
// left.
std::uint32_t pixel(const SDL_Surface& surface, int x, int y) {
  std::uint32_t p = 0;
  std::memcpy(&p, static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch + x * 4, 4);
  return p | 0xFF000000u;
}

// Adds nothing to the gtest base but the parameter type; the scale reaches the test through
// GetParam.
class RendererPresenterScales : public ::testing::TestWithParam<Scale> {};

TEST_P(RendererPresenterScales, DrawsTheModeIntoTheScalesBox) {
  const Scale scale = GetParam();
  // Declared before the renderer and the presenter, because locals are destroyed in reverse order
  // and the surface must outlive what draws into it.
  SdlPtr<SDL_Surface> screen(
      SDL_CreateRGBSurfaceWithFormat(0, kOutW, kOutH, 32, SDL_PIXELFORMAT_ARGB8888));
  ASSERT_NE(screen, nullptr);
  SDL_FillRect(screen.get(), nullptr, 0xFF123456u);  // not black: the bars must be drawn
  SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(screen.get()));
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  std::unique_ptr<Presenter> presenter =
      make_renderer_presenter(std::move(renderer), refresh_period(60));
  ASSERT_NE(presenter, nullptr);
  presenter->set_scale(scale);
  EXPECT_EQ(presenter->scale(), scale);
  ASSERT_TRUE(presenter->set_mode(kModeW, kModeH));
  std::vector<std::uint16_t> frame(static_cast<std::size_t>(kModeW) * kModeH);
  for (int y = 0; y < kModeH; ++y)
    for (int x = 0; x < kModeW; ++x) frame[static_cast<std::size_t>(y) * kModeW + x] = source(x, y);
  Clock::time_point returned;
  ASSERT_TRUE(presenter->present(
      CheckedFrame::check({frame.data(), kModeW, kModeH, kModeW * 2}).value(), returned));

  // The expected box comes from the same scale_box that the rest of the host's tests use, so this
  // checks where the presenter draws, not how the box is worked out.
  const ScaleBox box = scale_box(scale, kOutW, kOutH, kModeW, kModeH);
  const Rect& r = box.shown;
  std::set<std::uint32_t> colours;
  for (int y = 0; y < kOutH; ++y) {
    for (int x = 0; x < kOutW; ++x) {
      const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
      const std::uint32_t got = pixel(*screen, x, y);
      if (!inside) {
        ASSERT_EQ(got, 0xFF000000u) << "bar " << x << "," << y;
        continue;
      }
      colours.insert(got);
      // Goes back from a screen pixel to the mode pixel it shows. At 4x the box is 160 wide, so
      // the offsets 4 to 7 all give 4 * 40 / 160 = 1 and its neighbours, rounded down, which is
      // column 1.
      const int sx = (x - r.x) * kModeW / r.width;
      const int sy = (y - r.y) * kModeH / r.height;
      // Only whole blocks can be compared pixel by pixel. At a ratio such as 190 / 40 = 4.75 the
      // edge between two blocks falls inside a screen pixel, so the other scales are checked at
      // the block middles below.
      if (scale == Scale::Integer) {
        ASSERT_EQ(got, argb_from_rgb565(source(sx, sy))) << x << "," << y;
      }
    }
  }
  // The middle of each 5 x 5 block of the mode is its colour in every scale.
  for (int by = 0; by < kModeH / 5; ++by)
    for (int bx = 0; bx < kModeW / 5; ++bx) {
      // A block's middle is 5 * bx + 2.5 mode pixels in; doubling both sides of the fraction keeps
      // it in integers. For bx = 1 in a box 160 wide this is 15 * 160 / 80 = 30, the middle of the
      // offsets 20 to 39.
      const int x = r.x + (10 * bx + 5) * r.width / (2 * kModeW);
      const int y = r.y + (10 * by + 5) * r.height / (2 * kModeH);
      EXPECT_EQ(pixel(*screen, x, y), argb_from_rgb565(source(5 * bx, 5 * by))) << bx << "," << by;
    }
  // Nearest shows the mode's four colours only; sharp blends at the edges.
  if (scale == Scale::Sharp) {
    // The bars are left out of the set, so a fifth colour can only come from blending inside the
    // picture.
    EXPECT_GT(colours.size(), 4u);
  } else {
    EXPECT_EQ(colours.size(), 4u);
  }
}

std::string scale_name(const ::testing::TestParamInfo<Scale>& param) {
  // Indexed by the enumerator's value, so the names must stay in the enum's order, and a new scale
  // needs its name here or the index runs past the array. gtest wants names that are unique and
  // made of letters and digits.
  const char* const names[] = {"Fit", "Integer", "Sharp", "Stretch"};
  return names[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(EachScale, RendererPresenterScales,
                         ::testing::Values(Scale::Fit, Scale::Integer, Scale::Sharp,
                                           Scale::Stretch),
                         scale_name);

// A bottom-up frame (negative pitch) goes up the right way: the screen is
// the top-down frame's, pixel for pixel.
TEST(RendererPresenter, ABottomUpFrameIsShownAsTheTopDownOne) {
  // Index 0 holds the screen of the top-down frame and index 1 that of the bottom-up one.
  std::vector<std::uint32_t> shown[2];
  for (const bool bottom_up : {false, true}) {
    SdlPtr<SDL_Surface> screen(
        SDL_CreateRGBSurfaceWithFormat(0, kOutW, kOutH, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(screen, nullptr);
    SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(screen.get()));
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    std::unique_ptr<Presenter> presenter =
        make_renderer_presenter(std::move(renderer), refresh_period(60));
    ASSERT_NE(presenter, nullptr);
    presenter->set_scale(Scale::Integer);
    ASSERT_TRUE(presenter->set_mode(kModeW, kModeH));
    // Both passes store the same picture. For the bottom-up one, picture row 0 goes into the last
    // memory row, 19, and row 19 into the first.
    std::vector<std::uint16_t> memory(static_cast<std::size_t>(kModeW) * kModeH);
    for (int y = 0; y < kModeH; ++y)
      for (int x = 0; x < kModeW; ++x)
        memory[static_cast<std::size_t>(bottom_up ? kModeH - 1 - y : y) * kModeW + x] =
            source(x, y);
    // The bottom-up view starts at memory row 19, which is 760 pixels in, and its pitch of -80
    // bytes walks back towards the start of the buffer. The view's first row is therefore the
    // picture's top row in both cases.
    const FrameView view =
        bottom_up ? FrameView{memory.data() + (kModeH - 1) * kModeW, kModeW, kModeH, -kModeW * 2}
                  : FrameView{memory.data(), kModeW, kModeH, kModeW * 2};
    Clock::time_point returned;
    ASSERT_TRUE(presenter->present(CheckedFrame::check(view).value(), returned));
    for (int y = 0; y < kOutH; ++y)
      for (int x = 0; x < kOutW; ++x) shown[bottom_up ? 1 : 0].push_back(pixel(*screen, x, y));
  }
  EXPECT_TRUE(shown[0] == shown[1]);
  // Two equal screens could both be upside down or blank. The box's first pixel must be red,
  // source(0, 0); a flipped picture would have white there, since source(0, 19) is the fourth
  // colour.
  const ScaleBox box = scale_box(Scale::Integer, kOutW, kOutH, kModeW, kModeH);
  EXPECT_EQ(shown[1][static_cast<std::size_t>(box.shown.y) * kOutW + box.shown.x],
            argb_from_rgb565(source(0, 0)));
}

}  // namespace
}  // namespace platform::host::sdl
