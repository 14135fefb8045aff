// SPDX-License-Identifier: MIT
// Size arithmetic on values taken from the file: every product and sum is
// checked, in 64 bits, before anything is allocated or indexed with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::bmp::detail {

inline std::optional<std::uint64_t> checked_mul(std::uint64_t a, std::uint64_t b) {
  std::uint64_t out = 0;
  if (__builtin_mul_overflow(a, b, &out)) return std::nullopt;
  return out;
}

inline std::optional<std::uint64_t> checked_add(std::uint64_t a, std::uint64_t b) {
  std::uint64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
  return out;
}

// Bytes in one row of width pixels of bit_count bits, padded to 4 bytes.
inline std::optional<std::uint64_t> row_stride(std::uint64_t width, std::uint64_t bit_count) {
  const auto bits = checked_mul(width, bit_count);
  if (!bits) return std::nullopt;
  const auto padded = checked_add(*bits, 31);
  if (!padded) return std::nullopt;
  return *padded / 32 * 4;
}

// A 64-bit size that must also fit the address space here.
inline std::optional<std::size_t> to_size(std::optional<std::uint64_t> value) {
  if (!value || *value > SIZE_MAX) return std::nullopt;
  return static_cast<std::size_t>(*value);
}

}  // namespace platform::bmp::detail
