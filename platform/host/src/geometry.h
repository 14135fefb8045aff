// SPDX-License-Identifier: MIT
// The small shapes every host passes around: rectangles of output pixels,
// points, and bands of a frame's rows (as the hosts redraw changes).
#pragma once

namespace platform::host {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Frame pixels [left, right) x [top, bottom).
struct Band {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  friend bool operator==(const Band&, const Band&) = default;
};

}  // namespace platform::host
