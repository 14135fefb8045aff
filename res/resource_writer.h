// SPDX-License-Identifier: MIT
// Little-endian bytes in the layouts of the resource formats: words, double
// words, zero-terminated UTF-16 text, alignment to 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace res {

class Writer {
 public:
  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void u16(std::uint16_t value);
  void i16(std::int16_t value) { u16(static_cast<std::uint16_t>(value)); }
  void u32(std::uint32_t value);
  // Each character of the (ASCII) text as one UTF-16 unit, then a zero unit.
  void text(std::string_view ascii);
  void raw(const std::vector<std::uint8_t>& bytes);
  void align4();

  std::size_t size() const { return bytes_.size(); }
  void patch_u16(std::size_t offset, std::uint16_t value);
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace res
