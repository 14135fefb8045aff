// Refresh arithmetic. Does not read any clock itself: callers pass the time,
// so the arithmetic is exact and testable.
#include "refresh_timeline.h"

#include <algorithm>

namespace platform::host::sdl {

Clock::duration refresh_period(int refresh_hz) {
  const int hz = refresh_hz > 0 ? refresh_hz : 60;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1'000'000'000 / hz));
}

RefreshTimeline::RefreshTimeline(Clock::duration period, Clock::time_point origin)
    : period_(period > Clock::duration::zero() ? period : refresh_period(0)),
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

void RefreshTimeline::frame_presented(Clock::time_point at) { shown_at_ = next_refresh_after(at); }

void RefreshTimeline::frame_shown(Clock::time_point at) { shown_at_ = at; }

Clock::time_point RefreshTimeline::wake_time(Clock::time_point now, Clock::duration max_wait) const {
  if (shown_by(now)) return now;
  return std::min(shown_at_, now + std::max(max_wait, Clock::duration::zero()));
}

VsyncCheck::VsyncCheck(bool claimed, Clock::duration period) : trusted_(claimed), period_(period) {}

void VsyncCheck::present_returned(Clock::time_point at) {
  if (!trusted_) return;
  if (has_last_ && at - last_ < period_ / 2) {
    if (++quick_in_a_row_ >= kQuickPresentsToDistrust) trusted_ = false;
  } else {
    quick_in_a_row_ = 0;
  }
  has_last_ = true;
  last_ = at;
}

}  // namespace platform::host::sdl
