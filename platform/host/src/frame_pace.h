// SPDX-License-Identifier: MIT
// When each frame reaches the screen: the display's refresh as a grid of
// instants, and the emulated mode's own refresh on top of it. Every mode runs
// at 60 Hz, its default refresh, whatever the monitor does: the program moves
// its sprites per frame, so a 144 Hz monitor must not make them 2.4 times
// faster. Each frame is due one mode period after the one before and is shown
// on the refresh nearest that instant; a display whose refresh fits a whole
// number of times into the mode's period (within kBeatTolerance: 59.94 Hz,
// 120 Hz, 240 Hz) keeps its own beat instead, so that its small drift never
// costs a frame. This is the one pace every host keeps, fed two ways: a host
// that knows the display's grid asks ahead which refresh a frame goes out on
// (frame_presented); one that only sees each refresh as it comes (a
// browser's animation frames) asks at each whether the frame is due on it
// (due_on, shown_on), with the period it measures (RefreshMeter). Does not
// read a clock or sleep: the hosts pass the time (a real one, a virtual one
// or the page's) and sleep themselves.
#pragma once

#include <chrono>

namespace platform::host {

using Clock = std::chrono::steady_clock;

inline constexpr int kModeRefreshHz = 60;
// A display keeps its own beat when a whole number of its refreshes is within
// this share of the mode's period: kBeatToleranceThousandths / 1000.
inline constexpr int kBeatToleranceThousandths = 8;

// The period of a refresh rate in hertz; 60 Hz when the rate is unknown (0 or
// negative), as display drivers often report.
Clock::duration refresh_period(int refresh_hz);

class RefreshTimeline {
 public:
  RefreshTimeline(Clock::duration period, Clock::time_point origin,
                  Clock::duration mode_period = refresh_period(kModeRefreshHz));

  // The display's refresh period.
  Clock::duration period() const { return period_; }
  Clock::duration mode_period() const { return mode_period_; }

  // The first refresh strictly after t. Refreshes fall at origin + k * period
  // for every integer k, before the origin too.
  Clock::time_point next_refresh_after(Clock::time_point t) const;
  // The refresh closest to t (the earlier of two equally close).
  Clock::time_point nearest_refresh(Clock::time_point t) const;

  // A frame handed over at `at`: the refresh it is to be shown on, which
  // becomes shown_at(). The refresh nearest its due time, one mode period
  // after the last frame's; never at or before `at`, and never the last
  // frame's refresh again. A frame too late for its due time starts the pace
  // afresh at the next refresh. On a display slower than the mode a frame
  // is due on its own time instead, between refreshes: the display shows
  // only some of the frames, at the mode's pace.
  Clock::time_point frame_presented(Clock::time_point at);
  // The display's refresh changed (the monitor was switched to another
  // mode, or a host that measures it measured it anew): the pace goes on as
  // it was, on the new refresh from the last frame's on; a period not
  // positive is 60 Hz.
  void change_period(Clock::duration period);

  // Asked at each refresh instead, by a host that sees them come: whether a
  // pending frame goes out on the refresh at `refresh`. The first frame on
  // any; then each on the first refresh no more than half a refresh before
  // its due time, which is the same refresh frame_presented() names.
  bool due_on(Clock::time_point refresh) const;
  // The pending frame went out on the refresh at `refresh`: when the next one
  // is due. One mode period after this one's due time; one mode period after
  // `refresh` when it went out late (half a refresh or more past its due
  // time: the pace starts afresh, no catching up); on a display that keeps
  // its beat, that many of its refreshes after `refresh`.
  void shown_on(Clock::time_point refresh);
  // How many refreshes a frame lasts on a display that keeps its beat; 0 on
  // one that does not.
  int beat_refreshes() const;
  // A frame whose present waited for the refresh itself is on screen at
  // `at`: that refresh is where the display's grid really is.
  void frame_shown(Clock::time_point at);

  // When the last frame is (or was) on screen; the origin before any frame.
  Clock::time_point shown_at() const { return shown_at_; }
  bool shown_by(Clock::time_point now) const { return now >= shown_at_; }

  // Where a wait that may last at most max_wait from now should sleep until.
  Clock::time_point wake_time(Clock::time_point now, Clock::duration max_wait) const;

 private:
  Clock::duration period_;
  Clock::duration mode_period_;
  Clock::time_point origin_;
  Clock::time_point shown_at_;
  bool paced_ = false;  // next_due_ holds the next frame's due time
  Clock::time_point next_due_;
};

// The display's refresh period from the gaps between back-to-back refreshes
// a host sees (a browser's animation frames asked for from inside the one
// before): the mean of the last kGaps, leaving out those where a refresh was
// missed (half as long again as the shortest).
class RefreshMeter {
 public:
  static constexpr int kGaps = 8;
  // A gap that is not positive says nothing and is ignored.
  void add_gap(Clock::duration gap);
  // Zero until a gap is known.
  Clock::duration period() const { return period_; }

 private:
  Clock::duration gaps_[kGaps] = {};
  int next_ = 0;
  Clock::duration period_{};
};

}  // namespace platform::host
