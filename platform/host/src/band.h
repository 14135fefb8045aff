// SPDX-License-Identifier: MIT
// A rectangle of a frame's pixels, as the hosts redraw changes: bands of rows.
#pragma once

namespace platform::host {

// Frame pixels [left, right) x [top, bottom).
struct Band {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  friend bool operator==(const Band&, const Band&) = default;
};

}  // namespace platform::host
