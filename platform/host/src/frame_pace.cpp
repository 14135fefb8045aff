// SPDX-License-Identifier: MIT
// Refresh arithmetic. Does not read any clock itself: callers pass the time,
// so the arithmetic is exact and testable.
#include "frame_pace.h"

#include <algorithm>

namespace platform::host {

Clock::duration refresh_period(int refresh_hz) {
  const int hz = refresh_hz > 0 ? refresh_hz : 60;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1'000'000'000 / hz));
}

RefreshTimeline::RefreshTimeline(Clock::duration period, Clock::time_point origin,
                                 Clock::duration mode_period)
    : period_(period > Clock::duration::zero() ? period : refresh_period(0)),
      mode_period_(mode_period > Clock::duration::zero() ? mode_period : refresh_period(0)),
      origin_(origin),
      shown_at_(origin) {}

Clock::time_point RefreshTimeline::next_refresh_after(Clock::time_point t) const {
  const auto offset = (t - origin_).count();
  const auto step = period_.count();
  // Floor division, so that times before the origin land on the grid too.
  auto k = offset / step;
  if (offset % step != 0 && offset < 0) --k;
  return origin_ + Clock::duration((k + 1) * step);
}

Clock::time_point RefreshTimeline::nearest_refresh(Clock::time_point t) const {
  // The first refresh at or after t - period/2: exactly halfway goes to the
  // earlier one.
  return next_refresh_after(t - period_ / 2 - Clock::duration(1));
}

Clock::time_point RefreshTimeline::frame_presented(Clock::time_point at) {
  Clock::time_point target{};
  bool on_pace = false;
  // A display slower than the mode cannot show every frame: the mode's pace
  // holds, each frame due on its own time, and the display shows the last
  // one at each of its refreshes, so the scene keeps its speed.
  const bool slower = period_ > mode_period_;
  if (paced_) {
    const Clock::time_point due = due_ + mode_period_;
    target = slower ? due : nearest_refresh(due);
    on_pace = target > at;
    if (on_pace) due_ = due;
  }
  if (!on_pace) {
    target = next_refresh_after(at);
    due_ = target;
    paced_ = true;
  }
  if (target <= shown_at_) target = next_refresh_after(shown_at_);
  shown_at_ = target;
  return target;
}

void RefreshTimeline::change_period(Clock::duration period) {
  period_ = period > Clock::duration::zero() ? period : refresh_period(0);
  // The new grid's phase is not known; the last frame's refresh is the best
  // guess of it.
  origin_ = shown_at_;
}

void RefreshTimeline::frame_shown(Clock::time_point at) {
  origin_ = at;
  shown_at_ = at;
}

Clock::time_point RefreshTimeline::wake_time(Clock::time_point now, Clock::duration max_wait) const {
  if (shown_by(now)) return now;
  return std::min(shown_at_, now + std::max(max_wait, Clock::duration::zero()));
}

}  // namespace platform::host
