// SPDX-License-Identifier: MIT
// Stage three: the colour table or the channel masks, and where the pixels
// start relative to them.
#include <bit>
#include <cstdio>
#include <string>

#include "byte_cursor.h"
#include "stages.h"

namespace platform::bmp::detail {
namespace {

constexpr std::array<std::uint32_t, 3> kDefault16{0x7C00, 0x03E0, 0x001F};
constexpr std::array<std::uint32_t, 3> kDefault32{0xFF0000, 0x00FF00, 0x0000FF};
constexpr std::array<const char*, 3> kChannelNames{"red", "green", "blue"};

std::string hex(std::uint32_t value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

bool contiguous(std::uint32_t mask) {
  if (mask == 0) return false;  // and countr_zero(0) would shift by 32
  const std::uint64_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

// Each mask one run of bits, inside the pixel, not shared with another
// channel. An empty mask is refused: a DIB section could not carry it.
Result<bool> check_masks(const std::array<std::uint32_t, 3>& masks, std::uint16_t bit_count) {
  for (std::size_t i = 0; i < masks.size(); ++i) {
    if (masks[i] == 0) return fail(std::string(kChannelNames[i]) + " mask is empty");
    if (!contiguous(masks[i])) {
      return fail(std::string(kChannelNames[i]) + " mask " + hex(masks[i]) + " is not contiguous");
    }
    if (bit_count < 32 && (masks[i] >> bit_count) != 0) {
      return fail(std::string(kChannelNames[i]) + " mask " + hex(masks[i]) + " does not fit in " +
                  std::to_string(bit_count) + " bits");
    }
  }
  if ((masks[0] & masks[1]) != 0 || (masks[0] & masks[2]) != 0 || (masks[1] & masks[2]) != 0) {
    return fail("channel masks overlap");
  }
  return true;
}

}  // namespace

Result<Tables> read_tables(std::span<const std::uint8_t> file, const Geometry& g) {
  ByteCursor cursor(file, g.headers_end);
  Tables t;
  const std::uint16_t bits = g.header.bit_count;

  if (bits == 16 || bits == 32) {
    if (g.header.compression == kBiBitfields) {
      if (g.masks_follow_header) {
        if (!cursor.has(12)) return fail("file ends inside the channel masks");
        for (auto& mask : t.masks) mask = cursor.u32();
      } else if (g.header_masks) {
        t.masks = *g.header_masks;
      }
      if (auto checked = check_masks(t.masks, bits); !checked) return checked.error();
    } else {
      // Masks inside a V2+ header only count with BI_BITFIELDS.
      t.masks = bits == 16 ? kDefault16 : kDefault32;
    }
  }

  if (g.palette_entries > 0) {
    // At most 256 entries of 4 bytes: no overflow possible.
    const std::size_t bytes = std::size_t{g.palette_entries} * g.palette_entry_size;
    if (!cursor.has(bytes)) return fail("file ends inside the colour table");
    t.palette.resize(g.palette_entries);
    for (Rgb& entry : t.palette) {
      entry.blue = cursor.u8();
      entry.green = cursor.u8();
      entry.red = cursor.u8();
      if (g.palette_entry_size == 4) cursor.skip(1);
    }
  }

  if (g.off_bits < cursor.position()) {
    return fail("pixel offset " + std::to_string(g.off_bits) +
                " lies inside the headers or colour table");
  }
  if (g.off_bits > file.size()) {
    return fail("pixel offset " + std::to_string(g.off_bits) + " lies beyond the end of the file");
  }
  return t;
}

}  // namespace platform::bmp::detail
