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
    target = slower ? next_due_ : nearest_refresh(next_due_);
    on_pace = target > at;
  }
  if (!on_pace) target = next_refresh_after(at);
  // On pace, the next frame is due a mode period after this one's due time;
  // late, a mode period after the refresh it goes out on.
  next_due_ = (on_pace ? next_due_ : target) + mode_period_;
  paced_ = true;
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

bool RefreshTimeline::due_on(Clock::time_point refresh) const {
  return !paced_ || refresh >= next_due_ - period_ / 2;
}

void RefreshTimeline::shown_on(Clock::time_point refresh) {
  const int each = beat_refreshes();
  if (each > 0) {
    next_due_ = refresh + each * period_;
  } else if (!paced_ || refresh - next_due_ >= period_ / 2) {
    next_due_ = refresh + mode_period_;
  } else {
    next_due_ += mode_period_;
  }
  paced_ = true;
  shown_at_ = refresh;
}

int RefreshTimeline::beat_refreshes() const {
  const auto mode = mode_period_.count();
  const auto refresh = period_.count();
  const auto each = std::max<decltype(mode)>(1, (mode + refresh / 2) / refresh);
  const auto off = each * refresh - mode;
  return (off < 0 ? -off : off) * 1000 <= mode * kBeatToleranceThousandths ? static_cast<int>(each)
                                                                           : 0;
}

void RefreshTimeline::frame_shown(Clock::time_point at) {
  origin_ = at;
  shown_at_ = at;
}

Clock::time_point RefreshTimeline::wake_time(Clock::time_point now,
                                             Clock::duration max_wait) const {
  if (shown_by(now)) return now;
  return std::min(shown_at_, now + std::max(max_wait, Clock::duration::zero()));
}

void RefreshMeter::add_gap(Clock::duration gap) {
  if (gap <= Clock::duration::zero()) return;
  gaps_[next_] = gap;
  next_ = (next_ + 1) % kGaps;
  Clock::duration least = Clock::duration::max();
  for (const Clock::duration g : gaps_)
    if (g > Clock::duration::zero() && g < least) least = g;
  Clock::duration sum{};
  int n = 0;
  for (const Clock::duration g : gaps_) {
    // Within half as long again as the shortest: g < 1.5 * least.
    if (g > Clock::duration::zero() && 2 * g < 3 * least) {
      sum += g;
      ++n;
    }
  }
  period_ = sum / n;
}

}  // namespace platform::host
