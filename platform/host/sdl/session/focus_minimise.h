// SPDX-License-Identifier: MIT
// When an exclusive-mode window that lost the focus is minimised. Not at the
// loss itself: the loss that the user's own minimise causes arrives before
// the window manager reports the minimise, and a request of ours made then
// is carried out after whatever restore follows. So the minimise waits a
// moment, and is dropped when the window is minimised, hidden, restored or
// focused meanwhile. Does not minimise anything: the host asks when to.
#pragma once

#include <chrono>
#include <optional>

namespace platform::host::sdl {

class FocusMinimise {
 public:
  using Clock = std::chrono::steady_clock;
  // Longer than a window manager takes to report its own minimise, short
  // enough that stepping aside for another program still looks immediate.
  static constexpr Clock::duration kSettle = std::chrono::milliseconds(250);

  enum class Change { FocusLost, FocusGained, Minimized, Hidden, Restored };

  void on_change(Change change, Clock::time_point at);
  // True once, the first time it is asked at or after the minimise fell due.
  bool take_due(Clock::time_point now);
  void cancel() { due_.reset(); }
  bool pending() const { return due_.has_value(); }

 private:
  std::optional<Clock::time_point> due_;
};

}  // namespace platform::host::sdl
