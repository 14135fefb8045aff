// SPDX-License-Identifier: MIT
// The background: a summer afternoon. Sky, sun, clouds and birds above;
// distant mountains, a line of hills with pines, a meadow with a path and
// flowers below; a signpost in the corner carries the marker.
#include <algorithm>
#include <cmath>

#include "noise.h"
#include "pictures.h"

namespace pictures {

namespace {

// Paints the scene from back to front, each layer over the ones before it. The ridge functions
// give the height of a layer's upper edge at column x, with y growing downwards; mountains, hills
// and meadow each fill from their ridge to the bottom edge and leave the next layer to cover the
// lower part. The trees use the same ridge functions to find the ground they stand on.
// draw_background fixes the order, which has to stay as it is for the overlaps to come out right.
double far_ridge(int x) {
  return 262 + 22 * std::sin(x * 0.012 + 0.8) + 14 * std::sin(x * 0.031 + 2.1) +
         5 * std::sin(x * 0.09);
}
// The two waves add up to at most 24, so the edge stays between 298 and 346.
double hill_ridge(int x) {
  return 322 + 16 * std::sin(x * 0.009 + 2.4) + 8 * std::sin(x * 0.024 + 0.3);
}
// Stays between 383 and 401, below the lowest point of the hills' edge, so a band of hills shows
// in every column.
double meadow_ridge(int x) { return 392 + 6 * std::sin(x * 0.017 + 1.0) + 3 * std::sin(x * 0.05); }

Rgb jitter(Rgb c, double amount) { return scale(c, 1.0 + amount); }

void sky(Canvas& c) {
  const Rgb top{38, 92, 186};
  const Rgb horizon{196, 224, 244};
  for (int y = 0; y < c.height(); ++y) {
    // Reaches the horizon colour at y = 330. The exponent keeps the upper sky dark for longer:
    // halfway down, at y = 165, t is about 0.38 instead of 0.5.
    const double t = std::pow(std::min(1.0, y / 330.0), 1.4);
    for (int x = 0; x < c.width(); ++x) c.set(x, y, mix(top, horizon, t));
  }
}

void sun(Canvas& c) {
  constexpr double kX = 540, kY = 88, kGlow = 110, kDisc = 32;
  for (int y = 0; y < 220; ++y) {
    // The loops cover only a box around the glow, which reaches left to 430 and down to 198;
    // moving the sun means moving these limits too.
    for (int x = 420; x < c.width(); ++x) {
      const double d = std::hypot(x + 0.5 - kX, y + 0.5 - kY);
      if (d < kDisc) {
        c.set(x, y, mix(Rgb{255, 246, 190}, Rgb{255, 222, 110}, d / kDisc));
      } else if (d < kGlow) {
        const double fade = 1.0 - (d - kDisc) / (kGlow - kDisc);
        // The glow starts at 0.45 beside the disc and falls off with the square: at d = 71,
        // halfway out, fade is 0.5 and alpha about 0.11.
        c.blend(x, y, Rgb{255, 240, 200}, 0.45 * fade * fade);
      }
    }
  }
}

void cloud(Canvas& c, double cx, double cy, double s) {
  struct Puff {
    double dx, dy, r;
  };
  static const Puff kPuffs[] = {
      {-40, 6, 18}, {-18, -6, 24}, {8, -14, 28}, {34, -4, 22}, {56, 6, 16}};
  const double bottom = cy + 14 * s;
  // The tallest puff has its centre at -14 and a radius of 28, so its top is at -42.
  const double top = cy - 42 * s;
  for (const Puff& p : kPuffs) {
    c.shade_ellipse(cx + p.dx * s, cy + p.dy * s, p.r * s, p.r * s, [&](int, int y, Rgb here) {
      // Keeping the old pixel below this line cuts the round puffs off to a flat base.
      if (y > bottom) return here;
      // The shade depends on y alone, so overlapping puffs blend without seams.
      return mix(Rgb{252, 252, 255}, Rgb{210, 218, 234}, (y - top) / (bottom - top));
    });
  }
}

void bird(Canvas& c, double x, double y, double span) {
  const Rgb ink{70, 70, 92};
  c.line(x - span, y - span * 0.5, x, y, 1.4, ink);
  c.line(x, y, x + span, y - span * 0.6, 1.4, ink);
}

void mountains(Canvas& c) {
  for (int x = 0; x < c.width(); ++x) {
    const double ridge = far_ridge(x);
    // Slopes that rise towards the sun, on the right, are lit.
    const double lit = 1.0 + std::clamp((ridge - far_ridge(x + 1)) * 0.12, -0.08, 0.08);
    for (int y = static_cast<int>(std::ceil(ridge)); y < c.height(); ++y) {
      Rgb rock = mix(Rgb{108, 132, 166}, Rgb{146, 166, 182}, (y - ridge) / 70.0);
      // Snow lies only where the ridge is above y = 252, and deeper on higher peaks: a ridge at
      // 232 gets (252 - 232) * 0.7 = 14 pixels of it.
      if (ridge < 252 && y < ridge + (252 - ridge) * 0.7) rock = Rgb{236, 240, 246};
      c.set(x, y, scale(rock, lit));
    }
  }
}

void pine(Canvas& c, double x, double base, double h) {
  c.fill_rect(Block{static_cast<int>(x) - 2, static_cast<int>(base - h * 0.2), 4,
                    static_cast<int>(h * 0.2) + 2},
              Rgb{100, 70, 44});
  // Each layer starts lower and is wider than the one above. The last ends at 0.89 of the height,
  // which leaves a bit of trunk in view.
  for (int layer = 0; layer < 3; ++layer) {
    const double top = base - h + layer * h * 0.22;
    const double bottom = top + h * 0.45;
    const double half = h * (0.22 + layer * 0.07);
    c.fill_polygon({x, top, x + half, bottom, x - half, bottom}, Rgb{40, 104, 60});
    // Repaints just the left half in a lighter green.
    c.fill_polygon({x, top, x, bottom, x - half, bottom}, Rgb{58, 128, 72});
  }
}

void round_tree(Canvas& c, double x, double base, double size) {
  c.fill_rect(Block{static_cast<int>(x - size * 0.08), static_cast<int>(base - size),
                    static_cast<int>(size * 0.16), static_cast<int>(size)},
              Rgb{104, 72, 44});
  const Rgb dark{44, 112, 52};
  const Rgb light{82, 156, 74};
  struct Blob {
    double dx, dy, r;
  };
  static const Blob kBlobs[] = {
      {-0.35, -1.05, 0.38}, {0.32, -1.0, 0.4}, {0.0, -1.35, 0.42}, {0.0, -0.9, 0.36}};
  for (const Blob& b : kBlobs) c.fill_circle(x + b.dx * size, base + b.dy * size, b.r * size, dark);
  // A second pass, because a dark blob drawn later would cover the highlights of its neighbours.
  for (const Blob& b : kBlobs)
    c.fill_circle(x + (b.dx + 0.08) * size, base + (b.dy - 0.08) * size, b.r * size * 0.6, light);
}

void hills(Canvas& c) {
  for (int x = 0; x < c.width(); ++x) {
    const double ridge = hill_ridge(x);
    for (int y = static_cast<int>(std::ceil(ridge)); y < c.height(); ++y) {
      const Rgb grass = mix(Rgb{110, 172, 86}, Rgb{74, 136, 62}, (y - ridge) / 80.0);
      c.set(x, y, jitter(grass, 0.04 * noise(x, y, 1)));
    }
  }
  static const double kPines[] = {236, 258, 281, 452, 478, 503, 590};
  int i = 0;
  // Heights run through 34, 42 and 50. The 6 extra pixels sink the foot below the edge, so that no
  // sky or mountain shows under a trunk on a slope.
  for (double x : kPines) pine(c, x, hill_ridge(static_cast<int>(x)) + 6, 34 + 8 * (i++ % 3));
}

void meadow(Canvas& c) {
  for (int x = 0; x < c.width(); ++x) {
    const double ridge = meadow_ridge(x);
    for (int y = static_cast<int>(std::ceil(ridge)); y < c.height(); ++y) {
      const Rgb grass = mix(Rgb{96, 180, 74}, Rgb{58, 130, 50}, (y - ridge) / 88.0);
      c.set(x, y, jitter(grass, 0.08 * noise(x, y, 2)));
    }
  }
  // A sandy path winding towards the viewer.
  for (int y = 396; y < c.height(); ++y) {
    const double t = y - 396;
    // The path swings, drifts right and widens on its way down: 50 rows below its start the centre
    // is at about 399 and the half width is 3 + 16 = 19.
    const double centre = 330 + 40 * std::sin(t * 0.05) + t * 0.9;
    const double half = 3 + t * 0.32;
    for (int x = static_cast<int>(centre - half); x <= static_cast<int>(centre + half); ++x) {
      const double edge = std::abs(x + 0.5 - centre) / half;
      const Rgb sand = mix(Rgb{214, 186, 136}, Rgb{176, 148, 104}, edge * edge);
      c.set(x, y, jitter(sand, 0.05 * noise(x, y, 3)));
    }
  }
  // Blades of darker grass, then flowers, scattered by a fixed seed.
  Scatter scatter(7);
  for (int i = 0; i < 900; ++i) {
    const int x = scatter.next(c.width());
    const int y = 404 + scatter.next(76);
    // Red tells sand from grass: sand has 176 to 214 before jitter, grass at most 96. at() checks
    // no bounds, so the point must lie inside the canvas.
    if (c.at(x, y).red > 150) continue;  // not on the path
    const int h = 2 + scatter.next(4);
    for (int k = 0; k < h; ++k) c.blend(x, y - k, Rgb{40, 100, 36}, 0.5);
  }
  static const Rgb kFlowers[] = {{250, 250, 240}, {250, 220, 80}, {240, 130, 160}, {140, 160, 240}};
  for (int i = 0; i < 260; ++i) {
    const int x = scatter.next(c.width());
    const int y = 400 + scatter.next(80);
    // This also skips the white, yellow and pink flowers already placed, whose red is 240 or more.
    if (c.at(x, y).red > 150) continue;
    const Rgb colour = kFlowers[scatter.next(4)];
    c.set(x, y, colour);
    c.set(x + 1, y, colour);
    c.set(x, y + 1, scale(colour, 0.85));
  }
}

void signpost(Canvas& c) {
  c.fill_rect(Block{618, 446, 4, 30}, Rgb{110, 78, 48});
  c.fill_rect(Block{608, 435, 24, 16}, Rgb{130, 90, 55});
  // One pixel smaller on each side than the board beneath, which stays visible as a dark frame.
  c.fill_rect(Block{609, 436, 22, 14}, Rgb{178, 130, 80});
  c.fill_rect(kBackgroundMarker, expand565(kBackgroundMarker565));
}

}  // namespace

Canvas draw_background() {
  Canvas c(kBackgroundWidth, kBackgroundHeight, Rgb{});
  sky(c);
  sun(c);
  cloud(c, 110, 70, 1.0);
  cloud(c, 330, 150, 0.75);
  cloud(c, 452, 44, 0.6);
  cloud(c, 236, 34, 0.45);
  cloud(c, 606, 196, 0.5);
  bird(c, 372, 86, 5);
  bird(c, 390, 98, 4);
  bird(c, 356, 102, 3.5);
  mountains(c);
  hills(c);
  meadow(c);
  round_tree(c, 44, meadow_ridge(44) + 28, 62);
  round_tree(c, 560, meadow_ridge(560) + 18, 44);
  // Comes last so that nothing is painted over the marker.
  signpost(c);
  return c;
}

}  // namespace pictures
