// SPDX-License-Identifier: MIT
#include "pictures.h"

#include <array>
#include <sstream>
#include <vector>

#include "bmp_writer.h"

namespace pictures {

namespace {

// The two usual ways a 24-bit colour becomes 5:6:5; a marker must be
// unambiguous under both.
std::uint16_t truncated565(Rgb c) { return pack565(c.red >> 3, c.green >> 2, c.blue >> 3); }
// Adding 127 before dividing by 255 rounds to the nearest step, so results can differ from
// truncation: red 5 gives (155 + 127) / 255 = 1 here, but 5 >> 3 = 0.
std::uint16_t rounded565(Rgb c) {
  return pack565((c.red * 31 + 127) / 255, (c.green * 63 + 127) / 255, (c.blue * 31 + 127) / 255);
}

struct Marked {
  const char* name;
  // Not owned; the canvas must outlive this entry.
  const Canvas* canvas;
  // True where pure black is the key, so black pixels are accepted.
  bool keyed;
  std::vector<std::pair<Block, std::uint16_t>> markers;  // in the canvas's pixels
};

bool inside(const Block& b, int x, int y) {
  return x >= b.x && y >= b.y && x < b.x + b.width && y < b.y + b.height;
}

}  // namespace

std::string check_markers(const Canvas& background, const Canvas& sprite, const Canvas& plane) {
  std::vector<Marked> pictures = {
      {kBackgroundFile, &background, false, {{kBackgroundMarker, kBackgroundMarker565}}},
      {kSpriteFile, &sprite, true, {{kSpriteMarker, kSpriteMarker565}}},
      {kPlaneFile, &plane, true, {}},
  };
  for (int f = 0; f < kPlaneFrames; ++f) {
    Block b = kPlaneMarker;
    // Markers are kept in strip coordinates: frame 3's block starts at x = 11 + 3 * 96 = 299.
    b.x += f * kPlaneFrameWidth;
    pictures[2].markers.emplace_back(b, plane_marker565(f));
  }
  // Colours from all three pictures are pooled, so a sprite pixel that matches a plane marker is
  // reported too.
  std::vector<std::uint16_t> all;
  for (const Marked& m : pictures)
    for (const auto& [block, value] : m.markers) all.push_back(value);

  std::ostringstream problems;
  for (const Marked& m : pictures) {
    const Canvas& c = *m.canvas;
    for (int y = 0; y < c.height(); ++y) {
      for (int x = 0; x < c.width(); ++x) {
        const Rgb p = c.at(x, y);
        bool in_marker = false;
        for (const auto& [block, value] : m.markers) {
          if (!inside(block, x, y)) continue;
          in_marker = true;
          // The comparison is on the full 24-bit colour, so even a slight blend over the marker is
          // reported.
          if (!(p == expand565(value)))
            problems << m.name << ": marker pixel (" << x << ", " << y << ") overdrawn\n";
        }
        // Marker pixels must stop here, or their own colour would be reported as a stray below.
        if (in_marker) continue;
        for (std::uint16_t v : all) {
          if (truncated565(p) == v || rounded565(p) == v)
            problems << m.name << ": pixel (" << x << ", " << y << ") looks like a marker\n";
        }
        const bool black = p == Rgb{};
        if (!m.keyed && black)
          problems << m.name << ": black pixel at (" << x << ", " << y << ")\n";
        // Near-black counts if either conversion reaches 0: {7, 3, 7} truncates to 0 although it
        // rounds to 1 in each channel.
        if (m.keyed && !black && (truncated565(p) == 0 || rounded565(p) == 0))
          problems << m.name << ": pixel (" << x << ", " << y << ") would turn into the key\n";
      }
    }
  }
  return problems.str();
}

std::string write_pictures(const std::string& folder) {
  const Canvas background = draw_background();
  const Canvas sprite = draw_sprite();
  const Canvas plane = draw_plane_strip();
  // Checking comes before any writing, so a failed check leaves existing files untouched.
  if (std::string problems = check_markers(background, sprite, plane); !problems.empty())
    return problems;
  const std::array<std::pair<const char*, const Canvas*>, 3> files = {
      {{kBackgroundFile, &background}, {kSpriteFile, &sprite}, {kPlaneFile, &plane}}};
  for (const auto& [name, canvas] : files) {
    const std::string path = folder + name;
    // The first failure ends the loop; files written before it stay in the folder.
    if (!write_file(path, encode_bmp24(*canvas))) return "cannot write " + path;
  }
  return {};
}

}  // namespace pictures
