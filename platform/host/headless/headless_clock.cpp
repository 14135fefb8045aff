// The headless host's virtual clock and the refresh it drives. Nothing here
// sleeps: a test moves time, and a waiting flip moves it to the next refresh.
#include <cstdint>

#include "platform/host/headless.h"

namespace platform::host {

std::uint32_t HeadlessHost::now_ms() { return now_; }

void HeadlessHost::set_time_ms(std::uint32_t now) { now_ = now; }

void HeadlessHost::advance_ms(std::uint32_t delta) { now_ += delta; }

void HeadlessHost::set_refresh_period_ms(std::uint32_t period) { refresh_period_ = period; }

void HeadlessHost::hold_refreshes(int n) { held_refreshes_ = n > 0 ? n : 0; }

bool HeadlessHost::frame_pending() const { return frame_pending_; }

bool HeadlessHost::wait_for_refresh(std::chrono::microseconds /*max_wait*/) {
  if (held_refreshes_ > 0) {
    --held_refreshes_;
    return false;
  }
  if (!frame_pending_) return true;
  if (refresh_period_ != 0) {
    // The first refresh after the frame was handed over; the clock wraps at
    // 2^32, so work with distances from the presentation time.
    const std::uint64_t period = refresh_period_;
    const std::uint64_t since = pending_since_;
    const auto due = static_cast<std::uint32_t>((since / period + 1) * period - since);
    const std::uint32_t elapsed = now_ - pending_since_;
    if (elapsed < due) now_ = pending_since_ + due;
  }
  frame_pending_ = false;
  return true;
}

}  // namespace platform::host
