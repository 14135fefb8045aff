// The display's refresh as a grid of instants on a steady clock, and what it
// says about when a presented frame reaches the screen. Does not sleep: the
// host sleeps until the instants it computes.
#pragma once

#include <chrono>

namespace platform::host::sdl {

using Clock = std::chrono::steady_clock;

// The period of a refresh rate in hertz; 60 Hz when the rate is unknown (0 or
// negative), as display drivers often report.
Clock::duration refresh_period(int refresh_hz);

class RefreshTimeline {
 public:
  RefreshTimeline(Clock::duration period, Clock::time_point origin);

  Clock::duration period() const { return period_; }

  // The first refresh strictly after t. Refreshes fall at origin + k * period
  // for every integer k, before the origin too.
  Clock::time_point next_refresh_after(Clock::time_point t) const;

  // A frame handed over at `at` is shown by the next refresh after it.
  void frame_presented(Clock::time_point at);
  // A frame whose present waited for the refresh itself is on screen already.
  void frame_shown(Clock::time_point at);

  // When the last frame is (or was) on screen; the origin before any frame.
  Clock::time_point shown_at() const { return shown_at_; }
  bool shown_by(Clock::time_point now) const { return now >= shown_at_; }

  // Where a wait that may last at most max_wait from now should sleep until.
  Clock::time_point wake_time(Clock::time_point now, Clock::duration max_wait) const;

 private:
  Clock::duration period_;
  Clock::time_point origin_;
  Clock::time_point shown_at_;
};

// Decides whether a renderer that claims to wait for the refresh in its
// present really does. Virtual X servers accept the request and then return at
// once; a few presents in a row that come back far quicker than a refresh
// prove it, and from then on the timeline paces instead.
class VsyncCheck {
 public:
  VsyncCheck(bool claimed, Clock::duration period);

  bool trusted() const { return trusted_; }
  // Called each time a present has returned.
  void present_returned(Clock::time_point at);

  static constexpr int kQuickPresentsToDistrust = 3;

 private:
  bool trusted_;
  Clock::duration period_;
  bool has_last_ = false;
  Clock::time_point last_;
  int quick_in_a_row_ = 0;
};

}  // namespace platform::host::sdl
