// SPDX-License-Identifier: MIT
// The web host's pace: the page reports each animation frame it was asked
// for, and the shared RefreshTimeline says whether the pending frame goes out
// on it; the refresh period is measured from frames that came back to back.
// Every wait the program makes goes through here, so a pending frame goes out
// on its animation frame whichever wait the program is in.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "page_bridge.h"
#include "web_host.h"

namespace platform::host::web {
namespace {

Clock::time_point page_time(double ms) {
  return Clock::time_point(
      std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(ms * 1e6))));
}

// The milliseconds left of a wait that ends at `deadline`, rounded up.
int left_of(double deadline) {
  return static_cast<int>(std::max(0.0, std::ceil(deadline - qv_web_now())));
}

}  // namespace

void WebHost::asking_for_frame(bool asked) {
  // The page asks for one animation frame at a time: one asked for and not
  // yet come is still the one this wait gets.
  if (asked && !frame_asked_) {
    frame_asked_ = true;
    asked_in_frame_ = in_frame_;
  }
}

void WebHost::waited(double frame_at_ms) {
  in_frame_ = frame_at_ms >= 0;
  if (in_frame_) {
    frame_asked_ = false;
    refresh_came(frame_at_ms);
  }
}

void WebHost::refresh_came(double at_ms) {
  const Clock::time_point at = page_time(at_ms);
  if (asked_in_frame_ && had_frame_) meter_.add_gap(at - last_frame_);
  last_frame_ = at;
  had_frame_ = true;
  timeline_.change_period(meter_.period());
  if (!frame_pending_ || !timeline_.due_on(at)) return;
  qv_web_show(rgba_.data(), mode_width_, mode_height_,
              std::chrono::duration<double, std::milli>(meter_.period()).count());
  frame_pending_ = false;
  timeline_.shown_on(at);
}

double WebHost::wait_frame(int timeout_ms) {
  asking_for_frame(true);
  const double at = qv_web_wait_frame(timeout_ms);
  waited(at);
  return at;
}

double WebHost::wait_event(int timeout_ms) {
  asking_for_frame(frame_pending_);
  const double at = qv_web_wait_event(timeout_ms, frame_pending_ ? 1 : 0);
  waited(at);
  return at;
}

bool WebHost::wait_for_refresh(std::chrono::microseconds max_wait) {
  last_activity_ms_ = qv_web_now();
  if (!frame_pending_) return true;
  const double ms = std::ceil(
      static_cast<double>(std::max<std::chrono::microseconds::rep>(max_wait.count(), 0)) / 1000.0);
  const double deadline = last_activity_ms_ + std::min(ms, 60000.0);
  // A hidden page has no animation frames: its frame waits, and each wait
  // gives the browser its turn until the time is up.
  for (int left = static_cast<int>(std::min(ms, 60000.0));;) {
    if (wait_frame(left) < 0) return !frame_pending_;  // an event came, or the time is up
    if (!frame_pending_) return true;
    left = left_of(deadline);
    if (left == 0) return false;
  }
}

void WebHost::wait_events(std::chrono::milliseconds timeout) {
  const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, 60000);
  sleep_for_event(static_cast<int>(ms));
}

void WebHost::sleep_for_event(int timeout_ms) {
  const double deadline = qv_web_now() + timeout_ms;
  for (int left = timeout_ms;;) {
    if (wait_event(left) < 0) return;  // an event, or the time is up
    left = left_of(deadline);
    if (left == 0) return;
  }
}

}  // namespace platform::host::web
