// SPDX-License-Identifier: MIT
#include "window_fit.h"

#include <algorithm>

namespace platform::host::sdl {

Rect fit_window(int scale, int mode_width, int mode_height, const Rect& usable,
                const Frame& frame) {
  if (mode_width <= 0 || mode_height <= 0) return {};
  const long room_x = static_cast<long>(usable.width) - frame.left - frame.right;
  const long room_y = static_cast<long>(usable.height) - frame.top - frame.bottom;
  int k = std::max(1, scale);
  while (k > 1 && (static_cast<long>(k) * mode_width > room_x ||
                   static_cast<long>(k) * mode_height > room_y))
    --k;
  const int width = k * mode_width;
  const int height = k * mode_height;
  // Centred with its frame; a window larger than the room starts at its
  // top left, so its title bar stays reachable.
  const long outer_w = static_cast<long>(width) + frame.left + frame.right;
  const long outer_h = static_cast<long>(height) + frame.top + frame.bottom;
  const long x = usable.x + std::max(0L, (usable.width - outer_w) / 2) + frame.left;
  const long y = usable.y + std::max(0L, (usable.height - outer_h) / 2) + frame.top;
  return Rect{static_cast<int>(x), static_cast<int>(y), width, height};
}

}  // namespace platform::host::sdl
