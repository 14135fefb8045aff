// SPDX-License-Identifier: MIT
// Fullscreen state and captured frames, including the promise that steady
// presentation at the frame limit allocates nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host/headless.h"
#include "tests/support/alloc_counter.h"

namespace {

using platform::host::FrameView;
using platform::host::HeadlessHost;
using platform::host::WindowSpec;

// A 3 x 2 frame stored with a padded pitch; pixel (x, y) = base + 10y + x.
struct PaddedFrame {
  // Two pixels of padding follow each row of three, so a copy that ignored the pitch would pick up
  // 0xEEEE.
  static constexpr int kPitchPixels = 5;
  std::uint16_t storage[2 * kPitchPixels] = {};
  explicit PaddedFrame(std::uint16_t base) {
    for (auto& p : storage) p = 0xEEEE;  // padding must not be captured
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        storage[y * kPitchPixels + x] = static_cast<std::uint16_t>(base + 10 * y + x);
  }
  // The pitch is in bytes: 5 pixels of 2 bytes make 10. The view points into storage, so the frame
  // must outlive its use.
  FrameView view() const { return FrameView{storage, 3, 2, kPitchPixels * 2}; }
};

TEST(HeadlessFrames, PresentCopiesRowsWithoutPadding) {
  HeadlessHost host;
  host.set_time_ms(77);
  PaddedFrame frame(100);
  host.present(frame.view());
  frame.storage[0] = 0;  // the host keeps its own copy
  ASSERT_EQ(host.frames().size(), 1u);
  const auto& captured = host.frames().back();
  EXPECT_EQ(captured.width, 3);
  EXPECT_EQ(captured.height, 2);
  EXPECT_EQ(captured.presented_at_ms, 77u);
  // Rows are packed: six pixels, with the second row straight after the first and no 0xEEEE
  // between them.
  EXPECT_EQ(captured.pixels, (std::vector<std::uint16_t>{100, 101, 102, 110, 111, 112}));
  EXPECT_EQ(captured.at(2, 1), 112);
}

TEST(HeadlessFrames, BottomUpPitchCapturesTopRowFirst) {
  HeadlessHost host;
  const std::uint16_t memory[4] = {1, 2, 3, 4};  // rows {1,2} (bottom) and {3,4} (top)
  // The view starts at the last row in memory, {3,4}, and the pitch of -4 bytes steps back to
  // {1,2}. The pointer marks the top row whatever the pitch's sign.
  host.present(FrameView{memory + 2, 2, 2, -4});
  ASSERT_EQ(host.frames().size(), 1u);
  EXPECT_EQ(host.frames().back().pixels, (std::vector<std::uint16_t>{3, 4, 1, 2}));
}

TEST(HeadlessFrames, MalformedViewsAreNotCapturedButStillPending) {
  HeadlessHost host;
  const std::uint16_t memory[4] = {};
  // In turn: no pixels, zero width, negative height, and a 2 byte pitch for rows that need 4.
  const FrameView bad[] = {
      {nullptr, 2, 2, 4}, {memory, 0, 2, 4}, {memory, 2, -1, 4}, {memory, 2, 2, 2}};
  for (const FrameView& view : bad) {
    host.present(view);
    EXPECT_TRUE(host.frame_pending());
    // The wait clears the pending mark, so the next view has to set it again by itself.
    EXPECT_TRUE(host.wait_for_refresh(std::chrono::microseconds(0)));
  }
  EXPECT_TRUE(host.frames().empty());
}

TEST(HeadlessFrames, LimitKeepsTheNewestInOrder) {
  HeadlessHost host;
  host.set_frame_limit(3);
  for (std::uint16_t i = 0; i < 5; ++i) {
    host.set_time_ms(i);
    // The temporary frame lives until the end of this statement, which is enough because present
    // copies the pixels.
    host.present(PaddedFrame(static_cast<std::uint16_t>(i * 1000)).view());
  }
  ASSERT_EQ(host.frames().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Of the presents at times 0 to 4 the oldest two are dropped, so entry i is the one from time
    // i + 2, with first pixel (i + 2) * 1000.
    EXPECT_EQ(host.frames()[i].presented_at_ms, i + 2);
    EXPECT_EQ(host.frames()[i].at(0, 0), (i + 2) * 1000);
  }
  // Lowering the limit trims the capture at once, without another present, and the newest frame
  // stays.
  host.set_frame_limit(1);
  ASSERT_EQ(host.frames().size(), 1u);
  EXPECT_EQ(host.frames().front().presented_at_ms, 4u);
  // A limit of 0 turns capturing off: the present that follows leaves nothing behind.
  host.set_frame_limit(0);
  host.present(PaddedFrame(1).view());
  EXPECT_TRUE(host.frames().empty());
}

TEST(HeadlessFrames, PresentAtTheLimitAllocatesNothing) {
  HeadlessHost host;
  host.set_frame_limit(4);
  PaddedFrame frame(7);
  // Filling the capture allocates, so it is done before the count is taken. The 100 presents after
  // it each have to replace an old frame using memory the host already has.
  for (int i = 0; i < 4; ++i) host.present(frame.view());  // warm up to the limit
  const std::size_t before = qv_test::allocation_count();
  for (int i = 0; i < 100; ++i) {
    host.present(frame.view());
    ASSERT_TRUE(host.wait_for_refresh(std::chrono::microseconds(0)));
  }
  EXPECT_EQ(qv_test::allocation_count() - before, 0u);
  EXPECT_EQ(host.frames().size(), 4u);
}

TEST(HeadlessFrames, ClearEmptiesTheCapture) {
  HeadlessHost host;
  host.present(PaddedFrame(1).view());
  host.clear_frames();
  EXPECT_TRUE(host.frames().empty());
}

TEST(HeadlessFullscreen, EnterAndLeave) {
  HeadlessHost host;
  EXPECT_FALSE(host.fullscreen());
  const auto window = host.create_window(WindowSpec{"w", 0, 0, 800, 600});
  ASSERT_TRUE(host.enter_fullscreen(window, 640, 480));
  EXPECT_TRUE(host.fullscreen());
  // The fullscreen size is the mode asked for, not the 800 x 600 of the window, and leaving sets
  // the width back to 0.
  EXPECT_EQ(host.fullscreen_width(), 640);
  EXPECT_EQ(host.fullscreen_height(), 480);
  host.leave_fullscreen();
  EXPECT_FALSE(host.fullscreen());
  EXPECT_EQ(host.fullscreen_width(), 0);
}

TEST(HeadlessFullscreen, RefusesBadModesAndUnknownWindows) {
  HeadlessHost host;
  const auto window = host.create_window(WindowSpec{});
  EXPECT_FALSE(host.enter_fullscreen(window, 0, 480));
  EXPECT_FALSE(host.enter_fullscreen(window, 640, -1));
  // Only one window was created, so the next id belongs to none. A refused request must also leave
  // the host out of fullscreen.
  EXPECT_FALSE(host.enter_fullscreen(window + 1, 640, 480));
  EXPECT_FALSE(host.fullscreen());
  // 0: a device whose windows are not mapped to the host's yet.
  EXPECT_TRUE(host.enter_fullscreen(0, 640, 480));
}

}  // namespace
