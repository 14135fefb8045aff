// The framebuffer presenter over memory that takes turns, as a compositor's
// buffers do: whichever piece a frame lands in, it ends up holding exactly
// that frame, though only what changed since that piece's last frame is
// drawn and sent.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "letterbox.h"
#include "presenter.h"
#include "scaler.h"
#include "window_pixels.h"

namespace platform::host::sdl {
namespace {

constexpr int kScreenW = 48;
constexpr int kScreenH = 30;
constexpr int kModeW = 32;
constexpr int kModeH = 24;

struct Turns {
  std::array<SdlPtr<SDL_Surface>, WindowPixels::kSlots> pieces;
  std::vector<int> order;  // the slot of each acquire, in turn
  std::size_t next = 0;
  int last = -1;
  std::vector<std::vector<SDL_Rect>> sent;  // per show: the rectangles (empty: all)
};

class TurnTakingPixels final : public WindowPixels {
 public:
  explicit TurnTakingPixels(Turns& turns) : turns_(turns) {}
  Memory acquire() override {
    const int slot = turns_.order[turns_.next++ % turns_.order.size()];
    turns_.last = slot;
    SdlPtr<SDL_Surface>& piece = turns_.pieces[static_cast<std::size_t>(slot)];
    const bool fresh = !piece;
    if (fresh) {
      piece.reset(SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888));
      std::memset(piece->pixels, 0x55, static_cast<std::size_t>(piece->pitch) * kScreenH);
    }
    return {piece.get(), slot, fresh};
  }
  void show(const SDL_Rect* rects, int count) override {
    turns_.sent.emplace_back(rects, rects + count);
  }
  void show_again() override {}

 private:
  Turns& turns_;
};

TEST(FramebufferPresenterTest, EachPieceOfMemoryHoldsExactlyTheFrameLastDrawnIntoIt) {
  Turns turns;
  turns.order = {0, 1, 2, 0, 2, 1, 1, 0};  // in turn, out of turn, the same twice
  auto presenter = make_framebuffer_presenter(std::make_unique<TurnTakingPixels>(turns));
  ASSERT_NE(presenter, nullptr);
  ASSERT_TRUE(presenter->set_mode(kModeW, kModeH));

  const Rect shown = letterbox(kScreenW, kScreenH, kModeW, kModeH);
  NearestScaler scaler;
  scaler.configure(kModeW, kModeH, shown.width, shown.height);
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(shown.width) * shown.height);
  std::vector<std::uint16_t> pixels(kModeW * kModeH, 0x1234);
  const FrameView frame{pixels.data(), kModeW, kModeH, kModeW * 2};

  for (std::size_t step = 0; step < turns.order.size(); ++step) {
    // A small block moves one pixel a frame, as the sprites do.
    for (int y = 4; y < 10; ++y) {
      pixels[static_cast<std::size_t>(y * kModeW) + step] = 0x1234;
      pixels[static_cast<std::size_t>(y * kModeW) + step + 5] = 0xF800;
    }
    Clock::time_point returned;
    ASSERT_TRUE(presenter->present(frame, returned));
    ASSERT_TRUE(scaler.scale(frame, expected.data(), shown.width * 4));
    SDL_Surface* piece = turns.pieces[static_cast<std::size_t>(turns.last)].get();
    int wrong = 0;
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) {
        std::uint32_t got = 0;
        std::memcpy(&got, static_cast<const unsigned char*>(piece->pixels) + y * piece->pitch + x * 4, 4);
        const bool inside = x >= shown.x && x < shown.x + shown.width && y >= shown.y &&
                            y < shown.y + shown.height;
        const std::uint32_t want =
            inside ? expected[static_cast<std::size_t>((y - shown.y) * shown.width + x - shown.x)]
                   : 0xFF000000u;
        if ((got & 0xFFFFFF) != (want & 0xFFFFFF)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "step " << step << ", slot " << turns.last;
  }
  // A piece's first frame goes whole; after that only rectangles go.
  ASSERT_EQ(turns.sent.size(), turns.order.size());
  EXPECT_TRUE(turns.sent[0].empty());
  EXPECT_TRUE(turns.sent[2].empty());
  EXPECT_FALSE(turns.sent[3].empty());
  EXPECT_FALSE(turns.sent[7].empty());
}

}  // namespace
}  // namespace platform::host::sdl
