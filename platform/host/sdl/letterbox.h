// SPDX-License-Identifier: MIT
// Where a display mode lands in a window: scaled to fit with its aspect kept,
// centred, black bars on the two sides it does not fill. Does not round the
// scale to whole numbers.
#pragma once

namespace platform::host::sdl {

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

// The largest rectangle of the mode's aspect that fits the output, centred.
// Empty when either size is not positive.
Rect letterbox(int output_width, int output_height, int mode_width, int mode_height);

// A window position back in mode pixels through that rectangle; positions on
// the bars clamp to the nearest edge pixel of the mode.
Point window_to_mode(const Rect& shown, int mode_width, int mode_height, int x, int y);

}  // namespace platform::host::sdl
