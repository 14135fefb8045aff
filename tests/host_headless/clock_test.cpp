// SPDX-License-Identifier: MIT
// The virtual clock and the refresh it drives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "platform/host/headless.h"

namespace {

using platform::host::FrameView;
using platform::host::HeadlessHost;
using namespace std::chrono_literals;

// Pins down when the host's virtual clock moves: by set_time_ms, by advance_ms, or by a
// wait_for_refresh that finds a frame pending. A present marks the frame pending; the next wait
// that succeeds brings the clock to the refresh after the present and clears the mark. Held
// refreshes make waits fail first, with clock and frame left alone. Times are 32-bit milliseconds
// that wrap past 2^32.
TEST(HeadlessClock, MovesOnlyWhenTold) {
  HeadlessHost host;
  EXPECT_EQ(host.now_ms(), 0u);
  host.advance_ms(40);
  EXPECT_EQ(host.now_ms(), 40u);
  host.set_time_ms(1000);
  host.advance_ms(5);
  EXPECT_EQ(host.now_ms(), 1005u);
  host.set_time_ms(0xFFFFFFF0u);
  host.advance_ms(0x20);
  EXPECT_EQ(host.now_ms(), 0x10u);  // GetTickCount wraps
}

// Time 5 is off the 16 ms grid, so a wait that stepped regardless would leave the clock at 16.
TEST(HeadlessRefresh, NothingPendingPassesAtOnce) {
  HeadlessHost host;
  host.set_refresh_period_ms(16);
  host.set_time_ms(5);
  EXPECT_TRUE(host.wait_for_refresh(2000us));
  EXPECT_EQ(host.now_ms(), 5u);
}

struct RefreshCase {
  std::uint32_t period;
  std::uint32_t presented_at;
  std::uint32_t advanced_after;  // time the test lets pass before waiting
  std::uint32_t expected_now;
};

class HeadlessRefreshStep : public testing::TestWithParam<RefreshCase> {};

// The result is the first multiple of the period strictly after the present, or the current time
// if that is later. Presented at 20 with period 16, the refresh is at 32: after 5 ms the clock
// goes from 25 to 32, but after 30 ms it stays at 50.
TEST_P(HeadlessRefreshStep, ClockStepsToTheRefreshAfterThePresent) {
  const RefreshCase c = GetParam();
  HeadlessHost host;
  host.set_refresh_period_ms(c.period);
  host.set_time_ms(c.presented_at);
  const std::uint16_t pixel = 0;
  host.present(FrameView{&pixel, 1, 1, 2});
  EXPECT_TRUE(host.frame_pending());
  host.advance_ms(c.advanced_after);
  // The 2000us timeout does not bound the virtual step: the case presented at 0 moves the clock 16
  // ms.
  EXPECT_TRUE(host.wait_for_refresh(2000us));
  EXPECT_EQ(host.now_ms(), c.expected_now);
  EXPECT_FALSE(host.frame_pending());
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessRefreshStep,
                         testing::Values(RefreshCase{0, 100, 0, 100},  // no period: no movement
                                         RefreshCase{16, 0, 0, 16},    // on a refresh: the next one
                                         RefreshCase{16, 20, 0, 32},   // between: the next multiple
                                         RefreshCase{16, 20, 5, 32},   // partly waited already
                                         RefreshCase{16, 20, 30, 50},  // refresh passed while away
                                         RefreshCase{10, 0xFFFFFFFBu, 0, 4u}
                                         // across the wrap: 2^32 + 4 is a multiple of 10
                                         ));

// Each failed wait uses up one hold, so the fourth wait is the first to show the frame.
TEST(HeadlessRefresh, HeldRefreshesReportNotShownThenPass) {
  HeadlessHost host;
  host.set_refresh_period_ms(16);
  const std::uint16_t pixel = 0;
  host.present(FrameView{&pixel, 1, 1, 2});
  host.hold_refreshes(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(host.wait_for_refresh(2000us)) << "wait " << i;
    EXPECT_EQ(host.now_ms(), 0u) << "a held refresh does not move the clock";
    EXPECT_TRUE(host.frame_pending());
  }
  EXPECT_TRUE(host.wait_for_refresh(2000us));
  EXPECT_EQ(host.now_ms(), 16u);
}

// A hold is used up even when no frame is waiting, and a negative count adds none.
TEST(HeadlessRefresh, HoldsApplyWithoutAPendingFrame) {
  HeadlessHost host;
  host.hold_refreshes(1);
  EXPECT_FALSE(host.wait_for_refresh(2000us));
  EXPECT_TRUE(host.wait_for_refresh(2000us));
  host.hold_refreshes(-4);  // nothing to hold
  EXPECT_TRUE(host.wait_for_refresh(2000us));
}

}  // namespace
