// SPDX-License-Identifier: MIT
#include "res/string_table.h"

#include <array>
#include <map>
#include <string_view>

#include "res/resource_writer.h"

namespace res {

std::vector<StringBlock> encode_string_blocks(const std::vector<StringEntry>& strings) {
  // Identifier 128 goes to block 128 / 16 + 1 = 9, slot 0. Slots not filled stay empty views and
  // are written as a zero length, a repeated identifier keeps its last text, and the map yields
  // blocks in ascending order.
  std::map<std::uint16_t, std::array<std::string_view, 16>> blocks;
  for (const StringEntry& entry : strings)
    blocks[static_cast<std::uint16_t>(entry.id / 16 + 1)][entry.id % 16] = entry.text;

  std::vector<StringBlock> encoded;
  for (const auto& [block_id, texts] : blocks) {
    Writer out;
    for (std::string_view text : texts) {
      out.u16(static_cast<std::uint16_t>(text.size()));
      for (char c : text) out.u16(static_cast<std::uint8_t>(c));  // no terminator
    }
    encoded.push_back({block_id, out.take()});
  }
  return encoded;
}

}  // namespace res
