// SPDX-License-Identifier: MIT
// Which of a window's buffers may be drawn into: one handed to the compositor
// is the compositor's to read until it gives it back. Does not talk to the
// compositor: its caller says what was handed over and what came back.
#pragma once

#include <array>

#include "present/window_pixels.h"

namespace platform::host::sdl {

class BufferTurns {
 public:
  // Takes a buffer the compositor does not hold, the lowest first, as the
  // one to draw into next; -1 (none taken) when it holds them all.
  int take();
  // The buffer taken last goes to the compositor and is the one shown;
  // -1 when none was taken.
  int hand_over();
  // The buffer shown last, to be handed over again; -1 when none.
  int hand_over_again();
  // The compositor has done reading it.
  void given_back(int slot);
  int shown() const { return shown_; }

 private:
  std::array<bool, WindowPixels::kSlots> held_{};
  int taken_ = -1;
  int shown_ = -1;
};

}  // namespace platform::host::sdl
