// SPDX-License-Identifier: MIT
#include "res/icon_art.h"

#include <cmath>

namespace res {
namespace {

enum Colour : std::uint8_t {
  kClear = 0,
  kSilver = 7,
  kGrey = 8,
  kRed = 9,
  kYellow = 11,
  kBlue = 12,
  kAqua = 14,
};

// The picture in unit coordinates: u across (0.5 is the middle), v down from
// the nose. Parts that lie on top come first.
std::uint8_t colour_at(double u, double v) {
  const double across = std::fabs(u - 0.5);
  if (v >= 0.03 && v <= 0.08 && across <= 0.22) return kGrey;  // propeller
  if (v >= 0.06 && v <= 0.14 && across <= 0.05) return kRed;   // spinner
  if (v >= 0.22 && v <= 0.34 && across <= 0.05) return kAqua;  // cockpit
  if (v >= 0.70 && v <= 0.92 && across <= 0.03) return kRed;   // fin
  // Fuselage: full width in the middle, narrower at nose and tail.
  double half = 0.09;
  if (v < 0.18) half = 0.06;
  if (v > 0.60) half = 0.09 - 0.05 * (v - 0.60) / 0.32;
  if (v >= 0.10 && v <= 0.92 && across <= half) return kSilver;
  // Wings, swept back a little towards the tips.
  const double lead = 0.36 + 0.08 * across / 0.47;
  if (across <= 0.47 && v >= lead && v <= lead + 0.13) return across > 0.39 ? kYellow : kBlue;
  if (v >= 0.80 && v <= 0.89 && across <= 0.20) return kBlue;  // tailplane
  return kClear;
}

}  // namespace

const std::array<Rgb, 16>& icon_palette() {
  static constexpr std::array<Rgb, 16> palette = {{
      {0, 0, 0},
      {128, 0, 0},
      {0, 128, 0},
      {128, 128, 0},
      {0, 0, 128},
      {128, 0, 128},
      {0, 128, 128},
      {192, 192, 192},
      {128, 128, 128},
      {255, 0, 0},
      {0, 255, 0},
      {255, 255, 0},
      {0, 0, 255},
      {255, 0, 255},
      {0, 255, 255},
      {255, 255, 255},
  }};
  return palette;
}

std::vector<std::uint8_t> draw_airplane(int size) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size, kClear);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) / size;
      const double v = (y + 0.5) / size;
      pixels[static_cast<std::size_t>(y) * size + x] = colour_at(u, v);
    }
  }
  return pixels;
}

}  // namespace res
