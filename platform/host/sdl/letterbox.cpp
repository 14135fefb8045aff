// SPDX-License-Identifier: MIT
// Aspect-kept fitting. Does not do integer-only scaling: the picture fills the
// screen as far as its aspect allows, with nearest-neighbour pixels.
#include "letterbox.h"

#include <algorithm>
#include <cstdint>

namespace platform::host::sdl {

// letterbox places the mode in the output, and window_to_mode takes that rectangle to turn window
// positions back into mode pixels. Both multiply in 64 bits, since the product of two int sizes
// can overflow int.
Rect letterbox(int output_width, int output_height, int mode_width, int mode_height) {
  if (output_width <= 0 || output_height <= 0 || mode_width <= 0 || mode_height <= 0) return {};
  const std::int64_t ow = output_width;
  const std::int64_t oh = output_height;
  const std::int64_t mw = mode_width;
  const std::int64_t mh = mode_height;
  Rect shown;
  // Compares ow / mw with oh / mh without dividing. For 640x480 on 1920x1080, 921600 exceeds
  // 691200, so the height binds: the width becomes 1440 and x 240.
  if (ow * mh <= oh * mw) {
    // Width-bound: bars above and below.
    shown.width = output_width;
    // Rounded to nearest, and at least 1 so an extreme aspect still shows a row.
    shown.height = static_cast<int>(std::max<std::int64_t>(1, (ow * mh + mw / 2) / mw));
  } else {
    shown.height = output_height;
    shown.width = static_cast<int>(std::max<std::int64_t>(1, (oh * mw + mh / 2) / mh));
  }
  shown.x = (output_width - shown.width) / 2;
  shown.y = (output_height - shown.height) / 2;
  return shown;
}

Point window_to_mode(const Rect& shown, int mode_width, int mode_height, int x, int y) {
  if (shown.width <= 0 || shown.height <= 0 || mode_width <= 0 || mode_height <= 0) return {};
  const auto map = [](int pos, int origin, int shown_size, int mode_size) {
    const std::int64_t offset = static_cast<std::int64_t>(pos) - origin;
    // With that rectangle, x 1000 gives 760 * 640 / 1440 = 337; x 1680, just past the picture,
    // gives 640 and clamps to 639.
    const std::int64_t scaled = offset * mode_size / shown_size;
    return static_cast<int>(std::clamp<std::int64_t>(offset < 0 ? 0 : scaled, 0, mode_size - 1));
  };
  return {map(x, shown.x, shown.width, mode_width), map(y, shown.y, shown.height, mode_height)};
}

}  // namespace platform::host::sdl
