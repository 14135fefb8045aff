// SPDX-License-Identifier: MIT
// The framebuffer presenter over buffers that take turns with a compositor,
// as Wayland's do: the test plays the compositor, which keeps its own picture
// and updates it only where it is told something changed, and gives buffers
// back when the table says. Every frame must be committed, the picture must
// be the frame, the damage told must be what differs from the frame shown
// before, and a buffer that comes back must end up holding exactly the frame
// drawn into it. In every scale: sharp's linear step reaches a little past
// the pixels that changed, and that must be drawn and told too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "present/buffer_turns.h"
#include "present/presenter.h"
#include "present/window_pixels.h"
#include "scale_box.h"
#include "scaler.h"

namespace platform::host::sdl {
namespace {

constexpr int kScreenW = 100;
constexpr int kScreenH = 60;
constexpr int kModeW = 64;
constexpr int kModeH = 48;
constexpr int kBlock = 6;
constexpr int kBlockY = 20;
constexpr std::uint32_t kGarbage = 0x555555;

using Image = std::vector<std::uint32_t>;  // kScreenW x kScreenH, 0xRRGGBB

struct Commit {
  int slot = -1;
  std::vector<SDL_Rect> damage;
};

// The compositor's side of the buffers.
struct Compositor {
  Image picture = Image(kScreenW * kScreenH, kGarbage);
  std::array<SdlPtr<SDL_Surface>, WindowPixels::kSlots> buffers;
  std::array<bool, WindowPixels::kSlots> reading{};
  std::vector<int> handed;  // the buffer of each acquire
  std::vector<bool> fresh;  // whether it was new then
  std::vector<Commit> commits;
  int drawn_while_read = 0;  // buffers handed out that the compositor was reading
};

Image image_of(const SDL_Surface& surface) {
  Image image(static_cast<std::size_t>(surface.w) * surface.h);
  for (int y = 0; y < surface.h; ++y) {
    for (int x = 0; x < surface.w; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel,
                  static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch + x * 4, 4);
      image[static_cast<std::size_t>(y * surface.w + x)] = pixel & 0xFFFFFF;
    }
  }
  return image;
}

// The Wayland window pixels' turn-taking, with the test as the compositor.
class CompositorPixels final : public WindowPixels {
 public:
  explicit CompositorPixels(Compositor& compositor) : c_(compositor) {}

  Memory acquire() override {
    const int slot = turns_.take();
    if (slot < 0) return {};
    if (c_.reading[static_cast<std::size_t>(slot)]) ++c_.drawn_while_read;
    SdlPtr<SDL_Surface>& buffer = c_.buffers[static_cast<std::size_t>(slot)];
    const bool fresh = !buffer;
    if (fresh) {
      buffer.reset(
          SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888));
      SDL_FillRect(buffer.get(), nullptr, kGarbage);
    }
    c_.handed.push_back(slot);
    c_.fresh.push_back(fresh);
    return {buffer.get(), slot, fresh};
  }

  void show(const SDL_Rect* rects, int count) override { commit(turns_.hand_over(), rects, count); }

  bool show_again() override {
    const SDL_Rect whole{0, 0, kScreenW, kScreenH};
    const int slot = turns_.hand_over_again();
    commit(slot, &whole, 1);
    return slot >= 0;
  }

  void give_back(int slot) {
    turns_.given_back(slot);
    c_.reading[static_cast<std::size_t>(slot)] = false;
  }

 private:
  void commit(int slot, const SDL_Rect* rects, int count) {
    if (slot < 0) return;
    c_.reading[static_cast<std::size_t>(slot)] = true;
    const Image buffer = image_of(*c_.buffers[static_cast<std::size_t>(slot)]);
    for (int i = 0; i < count; ++i) {
      const SDL_Rect& r = rects[i];
      for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kScreenH); ++y) {
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kScreenW); ++x)
          c_.picture[static_cast<std::size_t>(y * kScreenW + x)] =
              buffer[static_cast<std::size_t>(y * kScreenW + x)];
      }
    }
    c_.commits.push_back(Commit{slot, std::vector<SDL_Rect>(rects, rects + count)});
  }

  Compositor& c_;
  BufferTurns turns_;
};

// A patterned background (so a pixel from the wrong place shows) and a block.
struct Frame {
  std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(kModeW * kModeH);
  explicit Frame(int block_x) {
    for (int y = 0; y < kModeH; ++y) {
      for (int x = 0; x < kModeW; ++x)
        pixels[static_cast<std::size_t>(y * kModeW + x)] =
            static_cast<std::uint16_t>(0x0841 * ((x + 3 * y) % 7));
    }
    for (int y = kBlockY; y < kBlockY + kBlock; ++y) {
      for (int x = block_x; x < block_x + kBlock; ++x)
        pixels[static_cast<std::size_t>(y * kModeW + x)] = 0xF800;
    }
  }
  CheckedFrame view() const {
    return CheckedFrame::check({pixels.data(), kModeW, kModeH, kModeW * 2}).value();
  }
};

using settings::Scale;

ScaleBox box_of(Scale scale) { return scale_box(scale, kScreenW, kScreenH, kModeW, kModeH); }

BoxScaler mode_scaler(Scale scale) {
  BoxScaler scaler;
  scaler.fit(kModeW, kModeH, box_of(scale));
  return scaler;
}

// What the screen must show for a frame: black bars, the frame scaled.
Image expected(const Frame& frame, Scale scale) {
  const Rect shown = box_of(scale).shown;
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(shown.width) * shown.height);
  Rect written;
  EXPECT_TRUE(mode_scaler(scale).scale(frame.view(), scaled.data(), shown.width * 4,
                                       Band{0, kModeH, 0, kModeW}, written));
  Image image(kScreenW * kScreenH, 0);
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x)
      image[static_cast<std::size_t>((y + shown.y) * kScreenW + x + shown.x)] =
          scaled[static_cast<std::size_t>(y * shown.width + x)] & 0xFFFFFF;
  }
  return image;
}

int differing(const Image& a, const Image& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i] ? 1 : 0;
  return count;
}

bool inside(const SDL_Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// The screen pixels showing the mode pixels that differ between two frames;
// empty when none do.
Rect changed_on_screen(const Frame& before, const Frame& after, Scale scale) {
  Band box{kModeH, 0, kModeW, 0};
  for (int y = 0; y < kModeH; ++y) {
    for (int x = 0; x < kModeW; ++x) {
      if (before.pixels[static_cast<std::size_t>(y * kModeW + x)] ==
          after.pixels[static_cast<std::size_t>(y * kModeW + x)])
        continue;
      box = Band{std::min(box.top, y), std::max(box.bottom, y + 1), std::min(box.left, x),
                 std::max(box.right, x + 1)};
    }
  }
  if (box.top >= box.bottom) return {};
  Rect r = mode_scaler(scale).covered(box);
  r.x += box_of(scale).shown.x;
  r.y += box_of(scale).shown.y;
  return r;
}

class FramebufferPresenterTest : public ::testing::TestWithParam<Scale> {};

TEST_P(FramebufferPresenterTest, EveryFrameIsCommittedWithTheDamageAgainstTheFrameShown) {
  const Scale scale = GetParam();
  const struct {
    const char* what;
    std::vector<int> block_x;                  // one frame each
    std::vector<std::vector<int>> given_back;  // by the compositor before each frame
    std::vector<int> buffers;                  // that each frame lands in
  } cases[] = {
      {"A, B, A at the bounce", {20, 22, 20}, {{}, {}, {0}}, {0, 1, 0}},
      {"A, B, C, A, B, A back and forth, the last frame equal",
       {20, 22, 24, 22, 20, 20},
       {{}, {}, {}, {0}, {1}, {0}},
       {0, 1, 2, 0, 1, 0}},
      {"A, B, A, B with an equal frame", {20, 22, 22, 20}, {{}, {}, {0}, {1}}, {0, 1, 0, 1}},
      {"one buffer, given back at once",
       {20, 20, 22, 20, 20},
       {{}, {0}, {0}, {0}, {0}},
       {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Compositor compositor;
    auto owned = std::make_unique<CompositorPixels>(compositor);
    CompositorPixels& pixels = *owned;
    auto presenter = make_framebuffer_presenter(std::move(owned));
    ASSERT_NE(presenter, nullptr);
    presenter->set_scale(scale);
    ASSERT_TRUE(presenter->set_mode(kModeW, kModeH));
    for (std::size_t i = 0; i < c.block_x.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i) + ", block at x " + std::to_string(c.block_x[i]));
      for (const int slot : c.given_back[i]) pixels.give_back(slot);
      const Frame frame(c.block_x[i]);
      Clock::time_point returned;
      ASSERT_TRUE(presenter->present(frame.view(), returned));
      ASSERT_EQ(compositor.commits.size(), i + 1) << "a frame was not committed";
      ASSERT_EQ(compositor.handed.size(), i + 1);
      const int slot = compositor.handed.back();
      EXPECT_EQ(slot, c.buffers[i]);
      EXPECT_EQ(compositor.commits.back().slot, slot);

      const Image want = expected(frame, scale);
      EXPECT_EQ(differing(image_of(*compositor.buffers[static_cast<std::size_t>(slot)]), want), 0)
          << "the buffer does not hold the frame";
      EXPECT_EQ(differing(compositor.picture, want), 0)
          << "the compositor's picture is not the frame";

      const std::vector<SDL_Rect>& told = compositor.commits.back().damage;
      if (compositor.fresh.back()) {
        // A new buffer goes whole: nothing on screen is known to match it.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].x == 0 && told[0].y == 0 && told[0].w == kScreenW &&
                    told[0].h == kScreenH);
        continue;
      }
      ASSERT_GT(i, 0u);
      const Frame before(c.block_x[i - 1]);
      const Image shown_before = expected(before, scale);
      for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) {
          const std::size_t at = static_cast<std::size_t>(y * kScreenW + x);
          if (want[at] == shown_before[at]) continue;
          EXPECT_TRUE(std::any_of(told.begin(), told.end(),
                                  [&](const SDL_Rect& r) { return inside(r, x, y); }))
              << "pixel " << x << "," << y << " changed but was not told";
        }
      }
      const Rect allowed = changed_on_screen(before, frame, scale);
      for (const SDL_Rect& r : told) {
        EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= allowed.x && r.y >= allowed.y &&
                    r.x + r.w <= allowed.x + allowed.width &&
                    r.y + r.h <= allowed.y + allowed.height)
            << "told " << r.x << "," << r.y << " " << r.w << "x" << r.h << " beyond what changed";
      }
    }
    EXPECT_EQ(compositor.drawn_while_read, 0) << "drew into a buffer the compositor was reading";
  }
}

std::string scale_name(const ::testing::TestParamInfo<Scale>& param) {
  const char* const names[] = {"Fit", "Integer", "Sharp", "Stretch"};
  return names[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(EachScale, FramebufferPresenterTest,
                         ::testing::Values(Scale::Fit, Scale::Integer, Scale::Sharp,
                                           Scale::Stretch),
                         scale_name);

}  // namespace
}  // namespace platform::host::sdl
