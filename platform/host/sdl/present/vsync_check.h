// SPDX-License-Identifier: MIT
// Whether a present really waits for the display's refresh, as the SDL host
// judges it (the shared pace itself is frame_pace.h's).
#pragma once

#include <chrono>

#include "frame_pace.h"

namespace platform::host::sdl {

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
