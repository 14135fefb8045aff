// SPDX-License-Identifier: MIT
// The airplane strip: a red propeller plane seen from the side, twelve
// frames. The three-bladed propeller turns 10 degrees a frame (a full
// period of its look every 12 frames) and the tail light blinks; the plate on
// the tail fin is the marker, one colour per frame. Nothing else moves, so
// the frames line up exactly.
#include <cmath>
#include <numbers>

#include "pictures.h"

namespace pictures {

namespace {

void draw_frame(Canvas& c, int frame) {
  const double ox = frame * kPlaneFrameWidth;
  const Rgb red{206, 58, 48};
  const Rgb dark_red{160, 40, 34};
  // Landing gear behind the body.
  c.line(ox + 44, 40, ox + 40, 54, 2, Rgb{90, 90, 100});
  c.line(ox + 50, 40, ox + 54, 54, 2, Rgb{90, 90, 100});
  c.fill_circle(ox + 40, 56, 5, Rgb{44, 44, 50});
  c.fill_circle(ox + 54, 56, 5, Rgb{44, 44, 50});
  c.fill_circle(ox + 40, 56, 2, Rgb{170, 170, 176});
  c.fill_circle(ox + 54, 56, 2, Rgb{170, 170, 176});
  // Tail fin and tail plane.
  c.fill_polygon({ox + 6, 10, ox + 18, 10, ox + 30, 34, ox + 12, 34}, dark_red);
  c.fill_ellipse(ox + 18, 36, 11, 3, dark_red);
  // Fuselage, lit from above.
  c.shade_ellipse(ox + 48, 34, 34, 9,
                  [&](int, int y, Rgb) { return scale(red, 1.2 - 0.5 * (y + 0.5 - 25) / 18.0); });
  c.fill_rect(Block{static_cast<int>(ox) + 22, 34, 52, 2}, Rgb{240, 236, 228});  // a stripe
  // Cockpit glass.
  c.shade_ellipse(ox + 56, 27, 10, 6, [&](int x, int y, Rgb here) {
    if (y > 27) return here;
    return x + 0.5 - (ox + 56) < -3 ? Rgb{200, 230, 250} : Rgb{140, 190, 228};
  });
  // Wing, seen slightly from above.
  c.fill_ellipse(ox + 46, 39, 17, 4, dark_red);
  c.fill_ellipse(ox + 46, 38, 15, 2, Rgb{226, 90, 76});
  // Nose and spinner.
  c.fill_ellipse(ox + 82, 34, 6, 7, Rgb{176, 176, 188});
  c.fill_ellipse(ox + 88, 34, 3, 4, Rgb{214, 214, 224});
  // Propeller: three blades, seen edge-on, so each shows as a vertical bar
  // whose length follows the cosine of its angle.
  const double turn = frame * 10.0 * std::numbers::pi / 180.0;
  for (int blade = 0; blade < 3; ++blade) {
    const double a = turn + blade * 2.0 * std::numbers::pi / 3.0;
    const double reach = 22 * std::cos(a);
    c.line(ox + 90, 34, ox + 90 + 2 * std::sin(a), 34 - reach, 3, Rgb{96, 84, 72});
  }
  // Tail light: on for two frames in every six.
  const bool lit = frame % 6 < 2;
  c.fill_circle(ox + 8, 9, 2.5, lit ? Rgb{255, 60, 50} : Rgb{110, 40, 40});
  if (lit) {
    for (int dy = -5; dy <= 5; ++dy)
      for (int dx = -5; dx <= 5; ++dx) {
        const double d = std::hypot(dx, dy);
        if (d > 2.5 && d < 5.5)
          c.blend(static_cast<int>(ox) + 8 + dx, 9 + dy, Rgb{255, 90, 70}, 0.35);
      }
  }
  c.fill_rect(Block{static_cast<int>(ox) + kPlaneMarker.x, kPlaneMarker.y, kPlaneMarker.width,
                    kPlaneMarker.height},
              expand565(plane_marker565(frame)));
}

}  // namespace

Canvas draw_plane_strip() {
  Canvas c(kPlaneFrameWidth * kPlaneFrames, kPlaneFrameHeight, Rgb{});
  for (int frame = 0; frame < kPlaneFrames; ++frame) draw_frame(c, frame);
  return c;
}

}  // namespace pictures
