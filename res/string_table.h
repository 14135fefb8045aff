// SPDX-License-Identifier: MIT
// String resources, grouped into the blocks of sixteen that RT_STRING holds.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace res {

struct StringEntry {
  std::uint32_t id;
  std::string_view text;  // ASCII
};

struct StringBlock {
  std::uint16_t block_id;  // (id / 16) + 1
  std::vector<std::uint8_t> bytes;
};

// One block per sixteen identifiers in use; a string not given has length 0.
std::vector<StringBlock> encode_string_blocks(const std::vector<StringEntry>& strings);

}  // namespace res
