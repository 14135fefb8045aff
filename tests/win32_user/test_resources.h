// SPDX-License-Identifier: MIT
// Builders for the binary resource layouts (icon images, icon groups, string
// blocks) and the ids of the resource table this test binary links in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace user_test {

using Bytes = std::vector<std::uint8_t>;

struct IconImageRecipe {
  int width = 0;
  int height = 0;
  int bits = 4;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB; a short one is declared as such
  // Depths up to 8: a palette index; otherwise the stored pixel value
  // (0x0RRGGBB for 24 bits, 0xAARRGGBB for 32 bits, 0RRRRRGGGGGBBBBB for 16).
  std::function<std::uint32_t(int x, int y)> colour;
  std::function<bool(int x, int y)> transparent;  // null: nothing is
};

// A DIB of doubled height: header, palette, colour rows then mask rows, both
// bottom row first.
Bytes build_icon_image(const IconImageRecipe& recipe);

struct IconGroupEntry {
  int width;  // 256 is stored as 0
  int height;
  int bits;
  std::uint16_t id;
};
Bytes build_icon_group(const std::vector<IconGroupEntry>& entries);

// Sixteen counted UTF-16LE strings; missing ones are empty.
Bytes build_string_block(const std::vector<std::u16string>& strings);

// What the linked table holds.
inline constexpr int kIcon = 128;  // 16x16 blue and 32x32 red/green images
inline constexpr int kIconMissingImage = 129;
inline constexpr int kIconBrokenImage = 130;
inline constexpr int kCursor = 140;
inline constexpr unsigned kHelloString = 128;     // "Hello, world"
inline constexpr unsigned kEmptyString = 129;     // in a block, but empty
inline constexpr unsigned kAccentString = 57345;  // "Café 😀!"
inline constexpr unsigned kDamagedBlockString = 161;

}  // namespace user_test
