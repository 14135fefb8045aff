// SPDX-License-Identifier: MIT
// The decoder's stages, in file order: headers, then colour table or masks,
// then pixels. Each stage checks what it reads and hands the next one only
// values that are already known to be sane.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/bmp/decoder.h"
#include "platform/result.h"

namespace platform::bmp::detail {

inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;
inline constexpr std::uint32_t kBiJpeg = 4;
inline constexpr std::uint32_t kBiPng = 5;

inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::uint32_t kCoreHeaderSize = 12;
inline constexpr std::uint32_t kInfoHeaderSize = 40;

// The file header and the info header as stored, nothing judged yet.
struct StoredHeaders {
  std::uint32_t off_bits = 0;
  std::uint32_t header_size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative for top-down
  std::uint16_t planes = 0;
  std::uint16_t bit_count = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t clr_used = 0;
  std::optional<std::array<std::uint32_t, 3>> header_masks;  // V2 and later
};

// Headers that passed every check, with the sizes derived from them.
struct Geometry {
  Header header;
  std::uint32_t off_bits = 0;
  std::size_t headers_end = 0;        // file offset just after the info header
  std::size_t stride = 0;             // output bytes per row
  std::size_t image_bytes = 0;        // stride * height
  std::uint32_t palette_entries = 0;  // entries stored in the file
  std::size_t palette_entry_size = 4;
  bool masks_follow_header = false;  // BI_BITFIELDS after a 40-byte header
  std::optional<std::array<std::uint32_t, 3>> header_masks;
};

// Colour table and channel masks as the pixels will use them.
struct Tables {
  std::vector<Rgb> palette;
  std::array<std::uint32_t, 3> masks{};
};

Result<StoredHeaders> read_headers(std::span<const std::uint8_t> file);
Result<Geometry> check_headers(const StoredHeaders& stored);
// A compressed picture's claim against what its stream can pay for (limits.h).
Result<bool> check_stream_budget(const Geometry& geometry, std::size_t file_size);
Result<Tables> read_tables(std::span<const std::uint8_t> file, const Geometry& geometry);
Result<std::vector<std::uint8_t>> read_plain_rows(std::span<const std::uint8_t> file,
                                                  const Geometry& geometry);
Result<std::vector<std::uint8_t>> expand_rle(std::span<const std::uint8_t> file,
                                             const Geometry& geometry);

}  // namespace platform::bmp::detail
