// SPDX-License-Identifier: MIT
#include "res/resource_writer.h"

namespace res {

// Low byte first, whatever the machine's own order: 0x1234 becomes 34 12.
void Writer::u16(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Writer::u32(std::uint32_t value) {
  u16(static_cast<std::uint16_t>(value & 0xFFFF));
  u16(static_cast<std::uint16_t>(value >> 16));
}

void Writer::text(std::string_view ascii) {
  // Going through an unsigned byte keeps a negative char from being sign-extended to 0xFFxx.
  for (char c : ascii) u16(static_cast<std::uint8_t>(c));
  u16(0);
}

void Writer::raw(const std::vector<std::uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void Writer::align4() {
  while (bytes_.size() % 4 != 0) bytes_.push_back(0);
}

// Fills in a word written earlier as a placeholder, such as a length known only afterwards; at()
// throws if the offset is past the end.
void Writer::patch_u16(std::size_t offset, std::uint16_t value) {
  bytes_.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
  bytes_.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace res
