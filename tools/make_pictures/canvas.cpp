// SPDX-License-Identifier: MIT
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

// Implements the colour arithmetic and shapes behind the pictures. Ellipses, circles and lines all
// end up in shade_ellipse, while polygons have their own scan. Both clip their bounding box to the
// canvas first and then test pixel centres, whereas rectangles and single points rely on the
// bounds check in set or blend.
std::uint8_t to_byte(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return Rgb{to_byte(a.red + (b.red - a.red) * t), to_byte(a.green + (b.green - a.green) * t),
             to_byte(a.blue + (b.blue - a.blue) * t)};
}

Rgb scale(Rgb c, double factor) {
  // Each channel is clamped separately, so strong brightening can shift the hue: 246 * 1.08 is
  // 265.7 and is stored as 255.
  return Rgb{to_byte(c.red * factor), to_byte(c.green * factor), to_byte(c.blue * factor)};
}

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Canvas::set(int x, int y, Rgb colour) {
  if (inside(x, y)) pixels_[index(x, y)] = colour;
}

void Canvas::blend(int x, int y, Rgb colour, double alpha) {
  if (inside(x, y)) pixels_[index(x, y)] = mix(pixels_[index(x, y)], colour, alpha);
}

void Canvas::fill_rect(const Block& block, Rgb colour) {
  for (int y = block.y; y < block.y + block.height; ++y)
    for (int x = block.x; x < block.x + block.width; ++x) set(x, y, colour);
}

void Canvas::shade_ellipse(double cx, double cy, double rx, double ry,
                           const std::function<Rgb(int, int, Rgb)>& shade) {
  // With the box clipped here, the loops can index pixels_ without a further check; an ellipse
  // wholly outside gives an empty range.
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(cy + ry)));
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - rx)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(cx + rx)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double dx = (x + 0.5 - cx) / rx;
      const double dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) pixels_[index(x, y)] = shade(x, y, pixels_[index(x, y)]);
    }
  }
}

void Canvas::fill_ellipse(double cx, double cy, double rx, double ry, Rgb colour) {
  shade_ellipse(cx, cy, rx, ry, [colour](int, int, Rgb) { return colour; });
}

void Canvas::fill_polygon(const std::vector<double>& xy, Rgb colour) {
  const std::size_t n = xy.size() / 2;
  // Fewer than three corners enclose nothing; a leftover single coordinate is ignored.
  if (n < 3) return;
  double min_x = xy[0], max_x = xy[0], min_y = xy[1], max_y = xy[1];
  for (std::size_t i = 1; i < n; ++i) {
    min_x = std::min(min_x, xy[2 * i]);
    max_x = std::max(max_x, xy[2 * i]);
    min_y = std::min(min_y, xy[2 * i + 1]);
    max_y = std::max(max_y, xy[2 * i + 1]);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(min_x)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(max_x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(min_y)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(max_y)));
  for (int y = y0; y <= y1; ++y) {
    const double py = y + 0.5;
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5;
      bool in = false;
      // j trails one corner behind i and starts at the last one, so the closing edge is tested
      // too.
      for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = xy[2 * i], yi = xy[2 * i + 1];
        const double xj = xy[2 * j], yj = xy[2 * j + 1];
        // Counts the edges crossed to the right of the pixel centre; an odd number means inside.
        // The first test passes only if the ends lie on different sides of py, so yj - yi is never
        // zero in the division, and a corner shared by two edges is not counted twice.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
      }
      if (in) pixels_[index(x, y)] = colour;
    }
  }
}

void Canvas::line(double x0, double y0, double x1, double y1, double thickness, Rgb colour) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  // Stamps circles at most half a pixel apart so that the line has no gaps: a length of 5 gives 10
  // steps and 11 circles. The minimum of 1 avoids dividing by zero when both ends coincide.
  const int steps = std::max(1, static_cast<int>(std::ceil(length * 2)));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    fill_circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2, colour);
  }
}

}  // namespace pictures
