// SPDX-License-Identifier: MIT
#include "switch_focus.h"

namespace platform::host::sdl {

SwitchFocus::Verdict SwitchFocus::on_focus(bool gained, Clock::time_point at) {
  if (gained) {
    if (!holding_) return Verdict::Deliver;
    // The program never knew it was gone.
    holding_ = false;
    return Verdict::Drop;
  }
  if (holding_) return Verdict::Drop;  // the loss already held stands for it
  if (at >= until_) return Verdict::Deliver;
  holding_ = true;
  return Verdict::Hold;
}

bool SwitchFocus::take_late_loss(Clock::time_point now) {
  if (!holding_ || now < until_) return false;
  holding_ = false;
  return true;
}

}  // namespace platform::host::sdl
