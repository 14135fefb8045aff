// SPDX-License-Identifier: MIT
// The size and place of the window that shows a display mode: a whole
// multiple of the mode, the one asked for or the largest smaller one whose
// window (frame included) fits the screen's usable area, centred there.
// Does not look at any screen itself.
#pragma once

#include "scale_box.h"

namespace platform::host::sdl {

struct Frame {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The client area: `scale` (at least 1) times the mode, or the largest
// smaller multiple that fits `usable` with `frame` around it; the mode
// itself when not even that fits. Empty for a mode that is not positive.
Rect fit_window(int scale, int mode_width, int mode_height, const Rect& usable,
                const Frame& frame = {});

}  // namespace platform::host::sdl
