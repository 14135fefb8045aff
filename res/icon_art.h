// SPDX-License-Identifier: MIT
// The program's icon: a small airplane seen from above, nose up, drawn at any
// size in a 16-colour palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace res {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The icon's palette. Entry 0 is used only where the icon is transparent.
const std::array<Rgb, 16>& icon_palette();

// size x size palette indices, top row first; 0 marks a transparent pixel.
std::vector<std::uint8_t> draw_airplane(int size);

}  // namespace res
