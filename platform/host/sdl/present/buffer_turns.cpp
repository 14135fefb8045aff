// SPDX-License-Identifier: MIT
// The buffers' turns. Does not forget a buffer the compositor never gives
// back: the caller waits for it, or has none to draw into.
#include "present/buffer_turns.h"

namespace platform::host::sdl {

int BufferTurns::take() {
  taken_ = -1;
  for (int i = 0; i < WindowPixels::kSlots; ++i) {
    if (!held_[static_cast<std::size_t>(i)]) {
      taken_ = i;
      break;
    }
  }
  return taken_;
}

int BufferTurns::hand_over() {
  if (taken_ < 0) return -1;
  held_[static_cast<std::size_t>(taken_)] = true;
  shown_ = taken_;
  return taken_;
}

int BufferTurns::hand_over_again() {
  if (shown_ < 0) return -1;
  taken_ = shown_;
  return hand_over();
}

void BufferTurns::given_back(int slot) {
  if (slot >= 0 && slot < WindowPixels::kSlots) held_[static_cast<std::size_t>(slot)] = false;
}

}  // namespace platform::host::sdl
