// SPDX-License-Identifier: MIT
#include "present/vsync_check.h"

#include <gtest/gtest.h>

namespace platform::host::sdl {
namespace {

using std::chrono::milliseconds;

// Times here are offsets from a fixed point, so nothing sleeps or reads the real clock. It lies
// 100 hours past a default-constructed time_point, so the two can't be confused.
const Clock::time_point kOrigin = Clock::time_point(std::chrono::hours(100));

TEST(VsyncCheck, AnUnclaimedVsyncIsNeverTrusted) {
  VsyncCheck check(false, milliseconds(16));
  // The 16 ms intervals match the refresh exactly, so the refusal can come only from the false
  // given to the constructor.
  for (int i = 0; i < 5; ++i) check.present_returned(kOrigin + milliseconds(16 * i));
  EXPECT_FALSE(check.trusted());
}

TEST(VsyncCheck, PresentsThatWaitARefreshKeepItTrusted) {
  VsyncCheck check(true, milliseconds(16));
  for (int i = 0; i < 100; ++i) check.present_returned(kOrigin + milliseconds(16 * i));
  EXPECT_TRUE(check.trusted());
}

TEST(VsyncCheck, QuickPresentsInARowDistrustItForGood) {
  VsyncCheck check(true, milliseconds(16));
  Clock::time_point t = kOrigin;
  check.present_returned(t);
  // The first return has no predecessor and gives no interval. This loop therefore adds one quick
  // interval fewer than the limit, and the present after it reaches the limit.
  for (int i = 1; i < VsyncCheck::kQuickPresentsToDistrust; ++i) {
    t += milliseconds(1);
    check.present_returned(t);
    EXPECT_TRUE(check.trusted()) << i;
  }
  t += milliseconds(1);
  check.present_returned(t);
  EXPECT_FALSE(check.trusted());
  for (int i = 0; i < 10; ++i) {
    t += milliseconds(16);
    check.present_returned(t);
  }
  EXPECT_FALSE(check.trusted());
}

TEST(VsyncCheck, AnOrdinaryIntervalResetsTheQuickCount) {
  VsyncCheck check(true, milliseconds(16));
  Clock::time_point t = kOrigin;
  check.present_returned(t);
  // Two quick presents (a present that found the queue empty), then a wait.
  for (int round = 0; round < 5; ++round) {
    // Each round stops one short of the limit. Without a reset the second round would already pass
    // it.
    for (int i = 0; i < VsyncCheck::kQuickPresentsToDistrust - 1; ++i) {
      t += milliseconds(2);
      check.present_returned(t);
    }
    t += milliseconds(16);
    check.present_returned(t);
  }
  EXPECT_TRUE(check.trusted());
}

}  // namespace
}  // namespace platform::host::sdl
