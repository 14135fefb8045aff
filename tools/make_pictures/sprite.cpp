// SPDX-License-Identifier: MIT
// The sliding sprite: a round green creature with big eyes, an antenna and a
// pink nose (the marker), on the black key.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

// Light from the upper left on a ball: brightness for a point of the ellipse.
double ball_light(int x, int y, double cx, double cy, double rx, double ry) {
  const double nx = (x + 0.5 - cx) / rx;
  const double ny = (y + 0.5 - cy) / ry;
  const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
  const double lit = std::max(0.0, -0.5 * nx - 0.6 * ny + 0.62 * nz);
  return 0.55 + 0.55 * lit;
}

}  // namespace

Canvas draw_sprite() {
  Canvas c(kSpriteWidth, kSpriteHeight, Rgb{});
  // Feet first, so the body overlaps them.
  c.fill_ellipse(20, 59, 8, 4, Rgb{52, 140, 70});
  c.fill_ellipse(44, 59, 8, 4, Rgb{52, 140, 70});
  // Antenna.
  c.line(32, 14, 37, 5, 2, Rgb{60, 150, 80});
  c.fill_circle(38, 5, 3.5, Rgb{250, 210, 80});
  c.set(37, 3, Rgb{255, 250, 220});
  // Body.
  constexpr double kCx = 32, kCy = 35, kRx = 27, kRy = 24;
  c.shade_ellipse(kCx, kCy, kRx, kRy, [&](int x, int y, Rgb) {
    return scale(Rgb{88, 196, 108}, ball_light(x, y, kCx, kCy, kRx, kRy));
  });
  c.fill_ellipse(32, 47, 14, 8, Rgb{176, 234, 170});
  // Eyes.
  for (double ex : {22.0, 42.0}) {
    c.fill_circle(ex, 27, 7, Rgb{246, 246, 246});
    c.fill_circle(ex + 2, 28, 3.2, Rgb{30, 30, 64});
    c.set(static_cast<int>(ex), 26, Rgb{255, 255, 255});
  }
  // Cheeks and the nose.
  c.fill_ellipse(16, 38, 3.5, 2, Rgb{236, 150, 140});
  c.fill_ellipse(48, 38, 3.5, 2, Rgb{236, 150, 140});
  c.fill_rect(kSpriteMarker, expand565(kSpriteMarker565));
  // A smile under the nose.
  c.line(28, 44, 32, 46, 1.2, Rgb{40, 90, 50});
  c.line(32, 46, 36, 44, 1.2, Rgb{40, 90, 50});
  return c;
}

}  // namespace pictures
