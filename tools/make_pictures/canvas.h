// SPDX-License-Identifier: MIT
// A 24-bit picture in memory and the few shapes the pictures are made of.
// Shapes are filled with hard edges: the sprites are keyed on black, and a
// soft edge would leave a dark fringe around them.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "picture_markers.h"

namespace pictures {

class Canvas {
 public:
  Canvas(int width, int height, Rgb fill);

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb at(int x, int y) const { return pixels_[index(x, y)]; }
  void set(int x, int y, Rgb colour);  // ignores points outside

  // Mixes colour into the pixel: alpha 0 keeps it, 1 replaces it.
  void blend(int x, int y, Rgb colour, double alpha);

  void fill_rect(const Block& block, Rgb colour);
  void fill_ellipse(double cx, double cy, double rx, double ry, Rgb colour);
  void fill_circle(double cx, double cy, double r, Rgb colour) {
    fill_ellipse(cx, cy, r, r, colour);
  }
  // A convex or concave polygon, even-odd rule, sampled at pixel centres.
  void fill_polygon(const std::vector<double>& xy, Rgb colour);
  void line(double x0, double y0, double x1, double y1, double thickness, Rgb colour);

  // Calls shade(x, y, current) for every pixel inside the ellipse and stores
  // what it returns.
  void shade_ellipse(double cx, double cy, double rx, double ry,
                     const std::function<Rgb(int, int, Rgb)>& shade);

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

// Linear mix of two colours, t from 0 (a) to 1 (b), clamped.
Rgb mix(Rgb a, Rgb b, double t);
// Scales a colour's brightness, clamped to 0..255.
Rgb scale(Rgb c, double factor);

}  // namespace pictures
