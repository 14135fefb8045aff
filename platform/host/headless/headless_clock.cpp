// SPDX-License-Identifier: MIT
// The headless host's virtual clock and the refresh it drives. Nothing here
// sleeps: a test moves time, and a waiting flip moves it to the next refresh.
#include <chrono>
#include <cstdint>

#include "platform/host/headless.h"

namespace platform::host {

namespace {
constexpr std::int64_t kNsPerMs = 1'000'000;
}  // namespace

std::uint32_t HeadlessHost::now_ms() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now_.time_since_epoch());
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

void HeadlessHost::set_time_ms(std::uint32_t now) {
  // Moves to that tick count, forward from here: 2^32 ms later at most, so
  // the refresh grid and a pending frame's refresh stay ahead or behind as
  // they were.
  const std::uint32_t delta = now - now_ms();
  now_ = Clock::time_point(std::chrono::floor<std::chrono::milliseconds>(now_.time_since_epoch()));
  advance_ms(delta);
}

void HeadlessHost::advance_ms(std::uint32_t delta) {
  now_ += std::chrono::nanoseconds(static_cast<std::int64_t>(delta) * kNsPerMs);
}

void HeadlessHost::set_refresh_period_ms(std::uint32_t period) {
  refreshing_ = period != 0;
  if (refreshing_)
    timeline_ =
        RefreshTimeline(std::chrono::nanoseconds(static_cast<std::int64_t>(period) * kNsPerMs),
                        Clock::time_point{});
}

void HeadlessHost::set_refresh_hz(int hz) {
  // A display already refreshing changes its mode under the playing
  // program, which keeps its pace.
  if (refreshing_ && hz > 0) {
    timeline_.change_period(refresh_period(hz));
    return;
  }
  refreshing_ = hz > 0;
  if (refreshing_) timeline_ = RefreshTimeline(refresh_period(hz), Clock::time_point{});
}

void HeadlessHost::hold_refreshes(int n) { held_refreshes_ = n > 0 ? n : 0; }

bool HeadlessHost::frame_pending() const { return frame_pending_; }

bool HeadlessHost::wait_for_refresh(std::chrono::microseconds /*max_wait*/) {
  if (held_refreshes_ > 0) {
    --held_refreshes_;
    return false;
  }
  if (!frame_pending_) return true;
  if (refreshing_ && !timeline_.shown_by(now_)) now_ = timeline_.shown_at();
  frame_pending_ = false;
  return true;
}

}  // namespace platform::host
