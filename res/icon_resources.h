// SPDX-License-Identifier: MIT
// The icon group and its images in the executable's binary layouts.
#pragma once

#include <cstdint>
#include <vector>

namespace res {

// One RT_ICON entry: header with doubled height, palette, 4-bit colour rows
// and the 1-bit transparency mask, both bottom row first.
std::vector<std::uint8_t> encode_icon_image(int size);

struct IconGroupEntry {
  int size;
  std::uint16_t icon_id;     // the RT_ICON entry that holds the image
  std::uint32_t byte_count;  // that entry's size
};

// The RT_GROUP_ICON directory of the images.
std::vector<std::uint8_t> encode_icon_group(const std::vector<IconGroupEntry>& entries);

}  // namespace res
