// SPDX-License-Identifier: MIT
// SDL's own window framebuffer under the presenter, on SDL's dummy driver:
// when SDL remakes it (the window's size changed, even back to the same size),
// the new one holds nothing of the old, though it may sit at the same
// address. The presenter must then draw it whole, with nobody else telling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "scale_box.h"
#include "present/presenter.h"
#include "scaler.h"

namespace platform::host::sdl {
namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 30;
constexpr int kModeW = 32;
constexpr int kModeH = 24;

class SdlWindowPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_.reset(SDL_CreateWindow("", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN));
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Pixels of the window's framebuffer that are not the frame as it must
  // show (scaled, black bars around).
  int wrong_pixels(const CheckedFrame& frame) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    EXPECT_NE(surface, nullptr);
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888) return -1;
    const Rect shown = fit_box(surface->w, surface->h, kModeW, kModeH);
    NearestScaler scaler;
    scaler.configure(kModeW, kModeH, shown.width, shown.height);
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(shown.width) * shown.height);
    EXPECT_TRUE(scaler.scale(frame, scaled.data(), shown.width * 4));
    int wrong = 0;
    for (int y = 0; y < surface->h; ++y) {
      for (int x = 0; x < surface->w; ++x) {
        std::uint32_t got = 0;
        std::memcpy(&got,
                    static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch + x * 4,
                    4);
        const bool inside =
            x >= shown.x && x < shown.x + shown.width && y >= shown.y && y < shown.y + shown.height;
        const std::uint32_t want =
            inside ? scaled[static_cast<std::size_t>((y - shown.y) * shown.width + x - shown.x)]
                   : 0;
        if ((got & 0xFFFFFF) != (want & 0xFFFFFF)) ++wrong;
      }
    }
    return wrong;
  }

  SdlPtr<SDL_Window> window_;
};

TEST_F(SdlWindowPixelsTest, ARemadeFramebufferIsDrawnWhole) {
  const struct {
    const char* what;
    std::vector<std::array<int, 2>> sizes;  // the window is made these sizes in turn
    bool uncovered;                         // and shown again before the next frame
  } cases[] = {
      {"another size", {{kWidth + 8, kHeight + 2}}, false},
      {"another size and back", {{kWidth + 8, kHeight + 2}, {kWidth, kHeight}}, false},
      {"another size and back, uncovered meanwhile",
       {{kWidth + 8, kHeight + 2}, {kWidth, kHeight}},
       true},
  };
  std::vector<std::uint16_t> pixels(kModeW * kModeH, 0x1234);
  for (int y = 4; y < 10; ++y) pixels[static_cast<std::size_t>(y * kModeW + 7)] = 0xF800;
  const CheckedFrame frame =
      CheckedFrame::check({pixels.data(), kModeW, kModeH, kModeW * 2}).value();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_SetWindowSize(window_.get(), kWidth, kHeight);
    auto presenter = make_framebuffer_presenter(window_.get());
    ASSERT_NE(presenter, nullptr);
    ASSERT_TRUE(presenter->set_mode(kModeW, kModeH));
    Clock::time_point returned;
    ASSERT_TRUE(presenter->present(frame, returned));
    ASSERT_EQ(wrong_pixels(frame), 0);
    for (const auto& [width, height] : c.sizes) SDL_SetWindowSize(window_.get(), width, height);
    // Whatever the new framebuffer holds (SDL promises nothing), it is not
    // the frame.
    SDL_Surface* remade = SDL_GetWindowSurface(window_.get());
    ASSERT_NE(remade, nullptr);
    SDL_FillRect(remade, nullptr, SDL_MapRGB(remade->format, 0x55, 0x55, 0x55));
    if (c.uncovered) presenter->redraw();
    // The same frame again: nothing in it changed, all of it must be drawn.
    ASSERT_TRUE(presenter->present(frame, returned));
    EXPECT_EQ(wrong_pixels(frame), 0);
  }
}

}  // namespace
}  // namespace platform::host::sdl
