// SPDX-License-Identifier: MIT
#include "frame_pace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform::host {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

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
  timeline.frame_shown(kOrigin + milliseconds(13));
  EXPECT_EQ(timeline.shown_at(), kOrigin + milliseconds(13));
  EXPECT_TRUE(timeline.shown_by(kOrigin + milliseconds(13)));
}

TEST(RefreshTimeline, WakeTimeNeverPassesTheRefreshOrTheAllowedWait) {
  RefreshTimeline timeline(milliseconds(10), kOrigin);
  timeline.frame_presented(kOrigin + milliseconds(2));  // shown at +10
  const Clock::time_point now = kOrigin + milliseconds(4);
  EXPECT_EQ(timeline.wake_time(now, milliseconds(1)), now + milliseconds(1));
  EXPECT_EQ(timeline.wake_time(now, milliseconds(50)), kOrigin + milliseconds(10));
  EXPECT_EQ(timeline.wake_time(now, milliseconds(-5)), now);
  EXPECT_EQ(timeline.wake_time(kOrigin + milliseconds(11), milliseconds(50)),
            kOrigin + milliseconds(11));
}

TEST(RefreshTimeline, AZeroPeriodFallsBackTo60Hz) {
  const RefreshTimeline timeline(Clock::duration::zero(), kOrigin);
  EXPECT_EQ(timeline.period(), refresh_period(0));
}

TEST(FramePace, NearestRefreshTakesTheEarlierOfTwoEquallyClose) {
  const RefreshTimeline timeline(milliseconds(10), kOrigin);
  const struct {
    Clock::duration at;
    Clock::duration nearest;
  } cases[] = {
      {milliseconds(0), milliseconds(0)},    {microseconds(4'999), milliseconds(0)},
      {milliseconds(5), milliseconds(0)},    {microseconds(5'001), milliseconds(10)},
      {milliseconds(26), milliseconds(30)},  {milliseconds(-4), milliseconds(0)},
      {milliseconds(-6), milliseconds(-10)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timeline.nearest_refresh(kOrigin + c.at), kOrigin + c.nearest)
        << std::chrono::duration_cast<microseconds>(c.at).count() << " us";
  }
}

// A program that hands each frame over as soon as the one before is shown
// (plus the time it takes to draw), for ten seconds, on displays of several
// rates. The mode's 60 Hz holds on every display, each frame on the refresh
// nearest its due time where the display is at least that fast; a slower
// display shows only some of them, the frames still due at the mode's pace.
TEST(FramePace, SixtyFramesASecondOnEveryDisplayEachOnTheRefreshNearestItsDue) {
  const struct {
    int hz;
    double fps;
  } cases[] = {{60, 60},  {75, 60},  {120, 60}, {144, 60}, {165, 60},
               {240, 60}, {360, 60}, {50, 60},  {30, 60}};
  for (const auto& c : cases) {
    for (const Clock::duration draw : {Clock::duration::zero(), Clock::duration(milliseconds(3))}) {
      SCOPED_TRACE(testing::Message()
                   << c.hz << " Hz, drawing "
                   << std::chrono::duration_cast<milliseconds>(draw).count() << " ms");
      RefreshTimeline timeline(refresh_period(c.hz), kOrigin);
      const Clock::time_point first = timeline.frame_presented(kOrigin + draw);
      Clock::time_point shown = first;
      int frames = 1;
      bool on_grid = true;
      bool near_due = true;
      bool one_refresh_each = true;
      bool exactly_due = true;
      while (shown - first < seconds(10)) {
        const Clock::time_point next = timeline.frame_presented(shown + draw);
        on_grid = on_grid && (timeline.nearest_refresh(next) == next || c.hz < 60);
        one_refresh_each = one_refresh_each && next > shown;
        const Clock::time_point due = first + frames * timeline.mode_period();
        near_due = near_due && std::abs((next - due).count()) <= timeline.period().count() / 2;
        exactly_due = exactly_due && (c.hz >= 60 || next == due);
        shown = next;
        ++frames;
      }
      const double fps = (frames - 1) / std::chrono::duration<double>(shown - first).count();
      EXPECT_NEAR(fps, c.fps, 0.5);
      EXPECT_TRUE(on_grid);
      EXPECT_TRUE(one_refresh_each);
      EXPECT_TRUE(near_due);
      EXPECT_TRUE(exactly_due) << "a slower display must not move a frame off its due time";
    }
  }
}

TEST(FramePace, OnA144HzDisplayFramesAlternateTwoAndThreeRefreshes) {
  RefreshTimeline timeline(refresh_period(144), kOrigin);
  Clock::time_point shown = timeline.frame_presented(kOrigin);
  // 144 / 60 = 2.4 refreshes a frame: due at 2.4, 4.8, 7.2, 9.6, 12 refreshes,
  // shown at 2, 5, 7, 10, 12, and over again.
  const int expected[] = {2, 3, 2, 3, 2, 2, 3, 2, 3, 2};
  for (int refreshes : expected) {
    const Clock::time_point next = timeline.frame_presented(shown);
    EXPECT_EQ((next - shown + timeline.period() / 2) / timeline.period(), refreshes);
    shown = next;
  }
}

TEST(FramePace, AFrameTooLateForItsDueTimeStartsThePaceAfresh) {
  RefreshTimeline timeline(milliseconds(4), kOrigin);  // 250 Hz
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(1)), kOrigin + milliseconds(4));
  // Due at 20 2/3: the 20 ms refresh.
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(5)), kOrigin + milliseconds(20));
  // Due at 37 1/3 but handed over at 39 (the program was busy): the next
  // refresh, and the next frame is due a mode period after that.
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(39)), kOrigin + milliseconds(40));
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(41)), kOrigin + milliseconds(56));
  // A minute away: no catching up.
  EXPECT_EQ(timeline.frame_presented(kOrigin + seconds(60) + microseconds(500)),
            kOrigin + seconds(60) + milliseconds(4));
}

TEST(FramePace, FramesHandedOverUnwaitedOnASlowDisplayKeepTheModesPace) {
  RefreshTimeline timeline(milliseconds(40), kOrigin);  // 25 Hz
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(1)), kOrigin + milliseconds(40));
  // Due at 56 2/3, between refreshes: the display shows whichever frame is
  // the last at its 80 ms refresh.
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(2)),
            kOrigin + milliseconds(40) + timeline.mode_period());
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(57)),
            kOrigin + milliseconds(40) + 2 * timeline.mode_period());
  // Too late for its due time: afresh from the next refresh.
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(100)), kOrigin + milliseconds(120));
}

TEST(FramePace, APresentThatWaitedForTheRefreshMovesTheGridToIt) {
  RefreshTimeline timeline(milliseconds(4), kOrigin);
  timeline.frame_presented(kOrigin);
  // The real refresh came at 5.5 ms: from now on the grid is there.
  timeline.frame_shown(kOrigin + microseconds(5'500));
  EXPECT_TRUE(timeline.shown_by(kOrigin + microseconds(5'500)));
  EXPECT_EQ(timeline.next_refresh_after(kOrigin + milliseconds(6)), kOrigin + microseconds(9'500));
  // Due 16 2/3 ms after the first frame's 4: 20.67, nearest on the moved grid 21.5.
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(6)), kOrigin + microseconds(21'500));
}

// The beat: whole refreshes a frame where they fit the mode's period within
// 0.8 %, none where they do not.
TEST(FramePace, ADisplayKeepsItsBeatOnlyWhereWholeRefreshesFitTheModesPeriod) {
  const struct {
    Clock::duration period;
    int each;
  } cases[] = {{refresh_period(60), 1},
               {nanoseconds(16'683'350), 1} /* 59.94 Hz */,
               {refresh_period(120), 2},
               {refresh_period(240), 4},
               {nanoseconds(8'341'675), 2} /* 119.88 Hz */,
               {refresh_period(144), 0},
               {refresh_period(75), 0},
               {refresh_period(50), 0},
               {refresh_period(59), 0},
               {refresh_period(30), 0}};
  for (const auto& c : cases) {
    RefreshTimeline timeline(c.period, kOrigin);
    EXPECT_EQ(timeline.beat_refreshes(), c.each) << c.period.count() << " ns";
  }
}

// A host that only sees refreshes as they come (a browser): a frame is
// always waiting, and at each refresh the timeline says whether it goes out.
// Returns the refreshes (as indices) that showed a frame in `seconds`.
std::vector<long> shown_on_observed(Clock::duration period, int seconds_run) {
  RefreshTimeline timeline(period, kOrigin);
  std::vector<long> shown;
  const long refreshes = static_cast<long>(std::chrono::seconds(seconds_run) / period);
  for (long k = 1; k <= refreshes; ++k) {  // the first after the origin, as the grid's
    const Clock::time_point at = kOrigin + k * period;
    if (!timeline.due_on(at)) continue;
    timeline.shown_on(at);
    shown.push_back(k);
  }
  return shown;
}

TEST(FramePace, RefreshesSeenAsTheyComeKeepSixtyFramesASecondAndTheBeat) {
  const struct {
    const char* what;
    Clock::duration period;
    double fps;
    int beat;  // refreshes between frames when the display keeps its beat, else 0
  } cases[] = {
      {"60 Hz", refresh_period(60), 60, 1},
      {"59.94 Hz", nanoseconds(16'683'350), 59.94, 1},
      // A little faster than the mode: without its own beat, the due times
      // would drift behind its refreshes until one came too early.
      {"60.1 Hz", nanoseconds(16'638'935), 60.1, 1},
      {"120.2 Hz", nanoseconds(8'319'468), 60.1, 2},
      {"120 Hz", refresh_period(120), 60, 2},
      {"144 Hz", refresh_period(144), 60, 0},
      {"240 Hz", refresh_period(240), 60, 4},
      {"75 Hz", refresh_period(75), 60, 0},
      {"50 Hz", refresh_period(50), 50, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<long> shown = shown_on_observed(c.period, 10);
    ASSERT_GT(shown.size(), 2u);
    const double span_s =
        std::chrono::duration<double>((shown.back() - shown.front()) * c.period).count();
    EXPECT_NEAR((static_cast<double>(shown.size()) - 1) / span_s, c.fps, 0.05);
    bool beat_kept = true;
    bool near_due = true;
    for (std::size_t n = 1; n < shown.size(); ++n) {
      if (c.beat > 0) beat_kept = beat_kept && shown[n] - shown[n - 1] == c.beat;
      // Each frame on the refresh nearest a 60 Hz beat from the first one.
      const auto due = static_cast<double>(static_cast<long>(n) * refresh_period(60).count());
      const auto at = static_cast<double>((shown[n] - shown[0]) * c.period.count());
      near_due = near_due && std::abs(at - due) <= static_cast<double>(c.period.count()) / 2 + 1;
    }
    EXPECT_TRUE(beat_kept);
    EXPECT_TRUE(near_due || c.beat > 0 || c.fps < 60);
  }
}

// One pace, asked two ways: on a display at least as fast as the mode, the
// refreshes a host that knows the grid is told ahead are the ones a host
// that sees each refresh come is told to use. (On a slower one the grid's
// host times its frames between refreshes.)
TEST(FramePace, AskingAheadAndAskingAtEachRefreshGiveTheSameRefreshes) {
  for (const int hz : {60, 75, 120, 144, 165, 240, 360}) {
    SCOPED_TRACE(testing::Message() << hz << " Hz");
    const Clock::duration period = refresh_period(hz);
    RefreshTimeline ahead(period, kOrigin);
    std::vector<long> told;
    Clock::time_point shown = kOrigin;
    while (shown - kOrigin < seconds(5)) {
      // Handed over just after the last one is shown (the first: just after
      // the origin's refresh).
      shown = ahead.frame_presented(shown + microseconds(1));
      told.push_back(static_cast<long>((shown - kOrigin) / period));
    }
    std::vector<long> seen = shown_on_observed(period, 6);
    seen.resize(told.size());
    EXPECT_EQ(told, seen);
  }
}

TEST(FramePace, ALateFrameSeenAtItsRefreshStartsThePaceAfresh) {
  RefreshTimeline timeline(milliseconds(4), kOrigin);       // 250 Hz
  EXPECT_TRUE(timeline.due_on(kOrigin + milliseconds(4)));  // the first frame: any refresh
  timeline.shown_on(kOrigin + milliseconds(4));
  // Due at 20 2/3: not on 16, on 20 (nearest).
  EXPECT_FALSE(timeline.due_on(kOrigin + milliseconds(16)));
  EXPECT_TRUE(timeline.due_on(kOrigin + milliseconds(20)));
  timeline.shown_on(kOrigin + milliseconds(20));
  // Due at 37 1/3, but the next frame only came for the 40 ms refresh: it
  // goes out there, and the one after is due a mode period later, not at 54.
  EXPECT_TRUE(timeline.due_on(kOrigin + milliseconds(40)));
  timeline.shown_on(kOrigin + milliseconds(40));
  EXPECT_FALSE(timeline.due_on(kOrigin + milliseconds(52)));
  EXPECT_TRUE(timeline.due_on(kOrigin + milliseconds(56)));
  EXPECT_EQ(timeline.shown_at(), kOrigin + milliseconds(40));
}

TEST(RefreshMeter, MeansTheRecentGapsLeavingOutMissedRefreshes) {
  RefreshMeter meter;
  EXPECT_EQ(meter.period(), Clock::duration::zero());
  meter.add_gap(Clock::duration::zero());
  meter.add_gap(-milliseconds(3));
  EXPECT_EQ(meter.period(), Clock::duration::zero());
  meter.add_gap(microseconds(6'900));
  meter.add_gap(microseconds(7'000));
  EXPECT_EQ(meter.period(), microseconds(6'950));
  // A missed refresh (twice as long) is left out; one a little long is not.
  meter.add_gap(microseconds(13'900));
  EXPECT_EQ(meter.period(), microseconds(6'950));
  meter.add_gap(microseconds(7'100));
  EXPECT_EQ(meter.period(), microseconds(7'000));
  // Only the last eight count: eight gaps of 4 ms push the others out.
  for (int i = 0; i < RefreshMeter::kGaps; ++i) meter.add_gap(milliseconds(4));
  EXPECT_EQ(meter.period(), milliseconds(4));
}

}  // namespace
}  // namespace platform::host

namespace platform::host {
namespace {

// A frame whose due refresh is the very instant it is handed over is late
// for it: no present can reach a refresh that is already happening.
TEST(RefreshTimeline, AFrameHandedOverOnItsDueRefreshGoesToTheNextOne) {
  RefreshTimeline timeline(milliseconds(10), kOrigin, milliseconds(20));
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(1)), kOrigin + milliseconds(10));
  // Due one mode period on, at +30: exactly now.
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(30)), kOrigin + milliseconds(40));
  // The pace starts afresh from there.
  EXPECT_EQ(timeline.frame_presented(kOrigin + milliseconds(41)), kOrigin + milliseconds(60));
}

}  // namespace
}  // namespace platform::host
