// SPDX-License-Identifier: MIT
// Whether a present waits for the refresh, judged from when presents return.
#include "present/vsync_check.h"

namespace platform::host::sdl {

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
