/*
 * Checks the arithmetic that paces frames, using made-up time points instead of a running clock,
 * so nothing here sleeps. A refresh rate becomes a period, and RefreshTimeline lays that period
 * out as a grid from an origin, rounds a presented frame up to the next grid point and limits how
 * long a caller may sleep before it. VsyncCheck looks at the other side, the gaps between
 * returning presents, to judge whether they really wait for the display. Both keep state from call
 * to call, so the order of the calls within a test matters.
 */
#include "refresh_timeline.h"

#include <gtest/gtest.h>

namespace platform::host::sdl {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Far enough from the clock's epoch that the tests' times before the origin still lie after the
// epoch.
const Clock::time_point kOrigin = Clock::time_point(std::chrono::hours(100));

TEST(RefreshPeriod, FollowsTheRateAndFallsBackTo60Hz) {
  const struct {
    int hz;
    nanoseconds period;
  } cases[] = {{60, nanoseconds(16'666'666)}, {75, nanoseconds(13'333'333)},
               {144, nanoseconds(6'944'444)}, {1000, nanoseconds(1'000'000)},
               {0, nanoseconds(16'666'666)},  {-30, nanoseconds(16'666'666)}};
  for (const auto& c : cases) EXPECT_EQ(refresh_period(c.hz), c.period) << c.hz;
}

TEST(RefreshTimeline, NextRefreshIsStrictlyAfterOnTheGrid) {
  const RefreshTimeline timeline(milliseconds(10), kOrigin);
  const struct {
    Clock::duration at;
    Clock::duration next;
  } cases[] = {
      {milliseconds(0), milliseconds(10)},
      {microseconds(9'999), milliseconds(10)},
      {milliseconds(10), milliseconds(20)},
      {microseconds(10'001), milliseconds(20)},
      {milliseconds(1234), milliseconds(1240)},
      {milliseconds(-1), milliseconds(0)},  // before the origin the grid goes on
      {milliseconds(-10), milliseconds(0)},
      {microseconds(-10'001), milliseconds(-10)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timeline.next_refresh_after(kOrigin + c.at), kOrigin + c.next)
        << std::chrono::duration_cast<microseconds>(c.at).count() << " us";
  }
}

TEST(RefreshTimeline, APresentedFrameIsShownAtTheNextRefresh) {
  RefreshTimeline timeline(milliseconds(10), kOrigin);
  EXPECT_TRUE(timeline.shown_by(kOrigin));  // nothing presented yet
  // 25 ms is rounded up to the refresh at 30 ms, and shown_by includes that very moment.
  timeline.frame_presented(kOrigin + milliseconds(25));
  EXPECT_EQ(timeline.shown_at(), kOrigin + milliseconds(30));
  EXPECT_FALSE(timeline.shown_by(kOrigin + microseconds(29'999)));
  EXPECT_TRUE(timeline.shown_by(kOrigin + milliseconds(30)));
  // A late frame skips the refreshes it missed instead of queueing behind them.
  timeline.frame_presented(kOrigin + milliseconds(47));
  EXPECT_EQ(timeline.shown_at(), kOrigin + milliseconds(50));
}

TEST(RefreshTimeline, AFrameWhosePresentWaitedIsShownAtOnce) {
  RefreshTimeline timeline(milliseconds(10), kOrigin);
  // 13 ms is off the 10 ms grid and is kept as given; frame_presented would have moved it to 20
  // ms.
  timeline.frame_shown(kOrigin + milliseconds(13));
  EXPECT_EQ(timeline.shown_at(), kOrigin + milliseconds(13));
  EXPECT_TRUE(timeline.shown_by(kOrigin + milliseconds(13)));
}

TEST(RefreshTimeline, WakeTimeNeverPassesTheRefreshOrTheAllowedWait) {
  RefreshTimeline timeline(milliseconds(10), kOrigin);
  timeline.frame_presented(kOrigin + milliseconds(2));  // shown at +10
  const Clock::time_point now = kOrigin + milliseconds(4);
  // The wake time is the earlier of now plus the wait and the refresh, but not before now. From 4
  // ms, a wait of 1 gives 5, a wait of 50 stops at the refresh at 10, and -5 gives 4. At 11 ms the
  // refresh has passed, so the answer is 11.
  EXPECT_EQ(timeline.wake_time(now, milliseconds(1)), now + milliseconds(1));
  EXPECT_EQ(timeline.wake_time(now, milliseconds(50)), kOrigin + milliseconds(10));
  EXPECT_EQ(timeline.wake_time(now, milliseconds(-5)), now);
  EXPECT_EQ(timeline.wake_time(kOrigin + milliseconds(11), milliseconds(50)),
            kOrigin + milliseconds(11));
}

TEST(RefreshTimeline, AZeroPeriodFallsBackTo60Hz) {
  // A grid with a zero period would have no next refresh, so the constructor puts the 60 Hz period
  // in its place.
  const RefreshTimeline timeline(Clock::duration::zero(), kOrigin);
  EXPECT_EQ(timeline.period(), refresh_period(0));
}

TEST(VsyncCheck, AnUnclaimedVsyncIsNeverTrusted) {
  VsyncCheck check(false, milliseconds(16));
  // These gaps are just what a working vsync would give, so only the false passed to the
  // constructor can keep trust away.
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
  // The first present has nothing before it to measure from, so it adds no quick interval. The
  // loop then brings the count to one below the limit, and the present after it reaches the limit.
  check.present_returned(t);
  for (int i = 1; i < VsyncCheck::kQuickPresentsToDistrust; ++i) {
    t += milliseconds(1);
    check.present_returned(t);
    EXPECT_TRUE(check.trusted()) << i;
  }
  t += milliseconds(1);
  check.present_returned(t);
  EXPECT_FALSE(check.trusted());
  // Intervals of a full period do not win the trust back once it is lost.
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
    // Each round stops one short of the limit. Over five rounds the quick presents come to 5 x
    // (limit - 1), so a count that the 16 ms gap did not reset would end the trust.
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
