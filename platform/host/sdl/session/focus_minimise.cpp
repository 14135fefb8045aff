// SPDX-License-Identifier: MIT
#include "session/focus_minimise.h"

namespace platform::host::sdl {

void FocusMinimise::on_change(Change change, Clock::time_point at) {
  if (change == Change::FocusLost) {
    // A second loss without a gain between keeps the first one's time.
    if (!due_) due_ = at + kSettle;
    return;
  }
  // Minimised or hidden: someone did it already. Restored or focused: the
  // user wants the window back, and a minimise now would undo that.
  due_.reset();
}

bool FocusMinimise::take_due(Clock::time_point now) {
  if (!due_ || now < *due_) return false;
  due_.reset();
  return true;
}

}  // namespace platform::host::sdl
