// SPDX-License-Identifier: MIT
// A switch between a window and the whole screen is the host's doing, not
// the user's: a window manager or compositor may take the focus away for a
// moment while it changes the window's frame and size, and the program
// would pause, lose its surfaces and (in the whole screen) be minimised. A
// focus loss within a moment of a switch is held; the focus coming back
// meanwhile drops both, and a loss still held when the moment has passed
// was a real one, handed on late. Does not deliver anything itself.
#pragma once

#include <chrono>

namespace platform::host::sdl {

class SwitchFocus {
 public:
  using Clock = std::chrono::steady_clock;
  // Longer than a window manager takes to give the focus back after
  // reframing a window.
  static constexpr Clock::duration kMoment = std::chrono::milliseconds(400);

  enum class Verdict { Deliver, Hold, Drop };

  void switched(Clock::time_point at) { until_ = at + kMoment; }
  // For a focus loss (gained false) or gain of the switched window.
  Verdict on_focus(bool gained, Clock::time_point at);
  // True once when a held loss is due to be handed on.
  bool take_late_loss(Clock::time_point now);
  bool holding() const { return holding_; }

 private:
  Clock::time_point until_{};
  bool holding_ = false;
};

}  // namespace platform::host::sdl
