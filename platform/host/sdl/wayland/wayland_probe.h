// SPDX-License-Identifier: MIT
// Asks the Wayland compositor that SDL would reach whether it advertises an
// input seat, before SDL starts: SDL's Wayland start crashes without one.
// Does not keep the connection, and does not look at the seat's devices.
#pragma once

namespace platform::host::sdl {

enum class WaylandSeat {
  NoCompositor,  // nothing answered (SDL will look elsewhere)
  Present,
  Missing,
};

WaylandSeat probe_wayland_seat();

// While one lives, libwayland's own complaints (no XDG_RUNTIME_DIR, no
// socket) are dropped: looking for a compositor that is not there is not an
// error of its own. Afterwards they go to stderr as before.
class QuietWaylandLog {
 public:
  QuietWaylandLog();
  ~QuietWaylandLog();
  QuietWaylandLog(const QuietWaylandLog&) = delete;
  QuietWaylandLog& operator=(const QuietWaylandLog&) = delete;
};

}  // namespace platform::host::sdl
