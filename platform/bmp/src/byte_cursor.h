// SPDX-License-Identifier: MIT
// A read position over untrusted bytes. Callers ask has() before reading; a
// read that was not asked for still stays inside the bytes and answers 0,
// so a forgotten check is a wrong value, never an out-of-bounds access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::bmp::detail {

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t position = 0)
      : bytes_(bytes), position_(position < bytes.size() ? position : bytes.size()) {}

  std::size_t position() const { return position_; }
  std::size_t remaining() const { return bytes_.size() - position_; }
  bool has(std::size_t count) const { return count <= remaining(); }

  std::uint8_t u8() {
    if (!has(1)) return 0;
    return bytes_[position_++];
  }
  std::uint16_t u16() {
    if (!has(2)) {
      skip_rest();
      return 0;
    }
    const auto value = static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
    position_ += 2;
    return value;
  }
  std::uint32_t u32() {
    if (!has(4)) {
      skip_rest();
      return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes_[position_ + i]} << (8 * i);
    position_ += 4;
    return value;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

  // The next count bytes, or an empty span (and nothing consumed) if fewer remain.
  std::span<const std::uint8_t> take(std::size_t count) {
    if (!has(count)) return {};
    auto out = bytes_.subspan(position_, count);
    position_ += count;
    return out;
  }
  void skip(std::size_t count) { position_ += has(count) ? count : remaining(); }

 private:
  void skip_rest() { position_ = bytes_.size(); }

  std::span<const std::uint8_t> bytes_;
  std::size_t position_;
};

}  // namespace platform::bmp::detail
