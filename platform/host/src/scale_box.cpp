// SPDX-License-Identifier: MIT
// The boxes of the four ways of scaling. Fit rounds its one scaled side to
// the nearest pixel; integer and sharp take the largest whole multiple of the
// mode that fits both sides; stretch takes the whole output.
#include "scale_box.h"

#include <algorithm>
#include <cstdint>

namespace platform::host {
namespace {

bool positive(int a, int b, int c, int d) { return a > 0 && b > 0 && c > 0 && d > 0; }

int whole_multiple(int output_width, int output_height, int mode_width, int mode_height) {
  return std::min(output_width / mode_width, output_height / mode_height);
}

Rect centred(int output_width, int output_height, int width, int height) {
  return Rect{(output_width - width) / 2, (output_height - height) / 2, width, height};
}

}  // namespace

Rect fit_box(int output_width, int output_height, int mode_width, int mode_height) {
  if (!positive(output_width, output_height, mode_width, mode_height)) return {};
  const std::int64_t ow = output_width;
  const std::int64_t oh = output_height;
  const std::int64_t mw = mode_width;
  const std::int64_t mh = mode_height;
  if (ow * mh <= oh * mw) {
    // Width-bound: bars above and below.
    const auto height = static_cast<int>(std::max<std::int64_t>(1, (ow * mh + mw / 2) / mw));
    return centred(output_width, output_height, output_width, height);
  }
  const auto width = static_cast<int>(std::max<std::int64_t>(1, (oh * mw + mh / 2) / mh));
  return centred(output_width, output_height, width, output_height);
}

ScaleBox scale_box(settings::Scale scale, int output_width, int output_height, int mode_width,
                   int mode_height) {
  if (!positive(output_width, output_height, mode_width, mode_height)) return {};
  const Rect fit = fit_box(output_width, output_height, mode_width, mode_height);
  const auto plain = [](const Rect& shown) {
    return ScaleBox{shown, shown.width, shown.height, false};
  };
  const int n = whole_multiple(output_width, output_height, mode_width, mode_height);
  switch (scale) {
    case settings::Scale::Fit:
      return plain(fit);
    case settings::Scale::Stretch:
      return plain(Rect{0, 0, output_width, output_height});
    case settings::Scale::Integer:
      // An output smaller than the mode has no whole multiple: the picture
      // is then shrunk as fit shrinks it, rather than cut off.
      if (n < 1) return plain(fit);
      return plain(centred(output_width, output_height, n * mode_width, n * mode_height));
    case settings::Scale::Sharp: {
      // Without a whole multiple there is nothing to keep sharp: fit's.
      if (n < 1) return plain(fit);
      const int whole_width = n * mode_width;
      const int whole_height = n * mode_height;
      const bool linear = whole_width != fit.width || whole_height != fit.height;
      return ScaleBox{fit, whole_width, whole_height, linear};
    }
  }
  return plain(fit);
}

Point output_to_mode(const Rect& shown, int mode_width, int mode_height, int x, int y) {
  if (shown.width <= 0 || shown.height <= 0 || mode_width <= 0 || mode_height <= 0) return {};
  const auto map = [](int pos, int origin, int shown_size, int mode_size) {
    const std::int64_t offset = static_cast<std::int64_t>(pos) - origin;
    const std::int64_t scaled = offset * mode_size / shown_size;
    return static_cast<int>(std::clamp<std::int64_t>(offset < 0 ? 0 : scaled, 0, mode_size - 1));
  };
  return {map(x, shown.x, shown.width, mode_width), map(y, shown.y, shown.height, mode_height)};
}

}  // namespace platform::host
