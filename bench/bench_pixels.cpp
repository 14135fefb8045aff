// SPDX-License-Identifier: MIT
#include "bench_pixels.h"

#include <cmath>
#include <random>

#include "pictures.h"

namespace bench {

namespace {

// Setting the lowest bit keeps the colour from being 0, the key: a drawn 0x1234 becomes 0x1235.
std::uint16_t random_colour(std::mt19937& rng) { return static_cast<std::uint16_t>(rng() | 1u); }

// Packs each colour as RGB565 by dropping low bits, so pure red becomes 0xF800. A near-black such
// as (7, 3, 7) becomes 0 and counts as transparent in a keyed blit.
Picture from_canvas(const pictures::Canvas& canvas) {
  Picture out{canvas.width(), canvas.height(), {}};
  out.pixels.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const pictures::Rgb c = canvas.at(x, y);
      out.pixels.push_back(
          static_cast<std::uint16_t>(((c.red >> 3) << 11) | ((c.green >> 2) << 5) | (c.blue >> 3)));
    }
  return out;
}

}  // namespace

// The fixed seed gives the same pixels in every run. With the key, a second draw per pixel turns
// about half of them to 0; without it, no pixel is 0.
Picture random_picture(int width, int height, bool keyed) {
  Picture out{width, height,
              std::vector<std::uint16_t>(static_cast<std::size_t>(width) *
                                         static_cast<std::size_t>(height))};
  std::mt19937 rng(7);
  for (auto& v : out.pixels) {
    v = random_colour(rng);
    if (keyed && (rng() & 1u)) v = 0;
  }
  return out;
}

Picture disc_picture(int side) {
  Picture out{
      side, side,
      std::vector<std::uint16_t>(static_cast<std::size_t>(side) * static_cast<std::size_t>(side))};
  // pi r^2 = side^2 / 2: half of the square inside the disc.
  const double r = side / std::sqrt(2.0 * 3.14159265358979);
  // Distances are taken from pixel centres, hence the 0.5 below. For a side of 150, r is about
  // 59.8 and c is 75, so row 75 is coloured from x = 15 to 134, a run of 120 pixels.
  const double c = side / 2.0;
  std::mt19937 rng(11);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double dx = x + 0.5 - c;
      const double dy = y + 0.5 - c;
      out.pixels[static_cast<std::size_t>(y * side + x)] =
          dx * dx + dy * dy <= r * r ? random_colour(rng) : 0;
    }
  return out;
}

// Built on the first call and kept, because placements hold a pointer to the picture and not a
// copy.
const Picture& program_sprite() {
  static const Picture sprite = from_canvas(pictures::draw_sprite());
  return sprite;
}

const Picture& program_plane_strip() {
  static const Picture strip = from_canvas(pictures::draw_plane_strip());
  return strip;
}

std::vector<Placement> background_placement() {
  static const Picture picture = random_picture(kFrameWidth, kFrameHeight, false);
  return {{&picture, 0, 0, kFrameWidth, kFrameHeight, 0, 0}};
}

// Centred in the frame: (640 - 150) / 2 = 245 and (480 - 150) / 2 = 165.
std::vector<Placement> random150_placement() {
  static const Picture picture = random_picture(150, 150, true);
  return {{&picture, 0, 0, 150, 150, 245, 165}};
}

std::vector<Placement> disc150_placement() {
  static const Picture picture = disc_picture(150);
  return {{&picture, 0, 0, 150, 150, 245, 165}};
}

std::vector<Placement> program_sprite_placements() {
  // The scene's start positions: the sprite at (150, 60), the airplane at
  // (100, 300), here in its fourth frame.
  constexpr int kPlaneFrame = 3;
  return {
      Placement{&program_sprite(), 0, 0, pictures::kSpriteWidth, pictures::kSpriteHeight, 150, 60},
      Placement{&program_plane_strip(), kPlaneFrame * pictures::kPlaneFrameWidth, 0,
                pictures::kPlaneFrameWidth, pictures::kPlaneFrameHeight, 100, 300},
  };
}

// Neighbouring pixels get different values (1, 7920, 15839 and so on, wrapping at 65536), so a
// pixel wrongly overwritten or left alone shows up in the comparison.
std::vector<std::uint16_t> frame_pattern() {
  std::vector<std::uint16_t> frame(static_cast<std::size_t>(kFramePixels));
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<std::uint16_t>(i * 7919u + 1u);
  return frame;
}

// Works out the result pixel by pixel, on its own copy of the frame. Nothing is clipped, so each
// placement must lie inside both its picture and the frame. Where placements overlap, the later
// one wins.
std::vector<std::uint16_t> expected_frame(std::vector<std::uint16_t> frame,
                                          const std::vector<Placement>& placed, bool keyed) {
  for (const Placement& p : placed)
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const std::uint16_t s =
            p.picture
                ->pixels[static_cast<std::size_t>((p.top + y) * p.picture->width + p.left + x)];
        if (keyed && s == 0) continue;
        frame[static_cast<std::size_t>((p.y + y) * kFrameWidth + p.x + x)] = s;
      }
  return frame;
}

// Counts whole rectangles, transparent pixels included: the disc counts as 150 x 150 = 22500
// though only about half is coloured. Keyed and opaque blits of one placement thus share a
// divisor.
std::int64_t placed_pixels(const std::vector<Placement>& placed) {
  std::int64_t n = 0;
  for (const Placement& p : placed) n += std::int64_t{p.width} * p.height;
  return n;
}

}  // namespace bench
