// SPDX-License-Identifier: MIT
#include "res/icon_resources.h"

#include "res/icon_art.h"
#include "res/resource_writer.h"

namespace res {
namespace {

// Turns the drawn airplane into icon resource bytes. encode_icon_image writes header, palette,
// colour rows and mask from one array of palette indices, and encode_icon_group writes the
// directory that refers to such images by id. Field order is the binary layout, so no write can
// move.
constexpr std::uint16_t kBitCount = 4;
constexpr std::uint32_t kColours = 16;
constexpr std::uint32_t kHeaderSize = 40;

// Rows of the colour bits and of the mask are padded to 32 bits.
std::uint32_t colour_row_bytes(int size) {
  // Rounds bits up to whole 32-bit words: 20 pixels are 80 bits, so 3 words or 12 bytes.
  return ((static_cast<std::uint32_t>(size) * 4 + 31) / 32) * 4;
}
std::uint32_t mask_row_bytes(int size) {
  return ((static_cast<std::uint32_t>(size) + 31) / 32) * 4;
}

}  // namespace

std::vector<std::uint8_t> encode_icon_image(int size) {
  const std::vector<std::uint8_t> pixels = draw_airplane(size);
  const std::uint32_t colour_row = colour_row_bytes(size);
  const std::uint32_t mask_row = mask_row_bytes(size);
  const auto rows = static_cast<std::uint32_t>(size);

  Writer out;
  out.u32(kHeaderSize);
  out.u32(static_cast<std::uint32_t>(size));
  out.u32(static_cast<std::uint32_t>(size) * 2);  // colour bits and mask
  out.u16(1);
  out.u16(kBitCount);
  out.u32(0);  // BI_RGB
  // Pixel data only, without header or palette: size 32 gives (16 + 4) * 32 = 640.
  out.u32((colour_row + mask_row) * rows);
  out.u32(0);
  out.u32(0);
  out.u32(0);
  out.u32(0);
  for (const Rgb& colour : icon_palette()) {
    out.u8(colour.blue);
    out.u8(colour.green);
    out.u8(colour.red);
    out.u8(0);
  }

  for (int y = size - 1; y >= 0; --y) {
    const std::uint8_t* row = &pixels[static_cast<std::size_t>(y) * size];
    for (std::uint32_t i = 0; i < colour_row; ++i) {
      const int x = static_cast<int>(i * 2);
      const std::uint8_t high = x < size ? row[x] : 0;
      const std::uint8_t low = x + 1 < size ? row[x + 1] : 0;
      // The left pixel takes the high half: indices 12 and 7 give 0xC7.
      out.u8(static_cast<std::uint8_t>(high << 4 | low));
    }
  }
  // A set mask bit keeps the screen: the icon is clear there.
  for (int y = size - 1; y >= 0; --y) {
    const std::uint8_t* row = &pixels[static_cast<std::size_t>(y) * size];
    for (std::uint32_t i = 0; i < mask_row; ++i) {
      std::uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = static_cast<int>(i * 8) + bit;
        // The bounds test comes first to keep row[x] inside the row; padding bits are set as
        // transparent.
        if (x >= size || row[x] == 0) bits = static_cast<std::uint8_t>(bits | (0x80 >> bit));
      }
      out.u8(bits);
    }
  }
  return out.take();
}

std::vector<std::uint8_t> encode_icon_group(const std::vector<IconGroupEntry>& entries) {
  Writer out;
  out.u16(0);
  out.u16(1);  // icons, not cursors
  out.u16(static_cast<std::uint16_t>(entries.size()));
  for (const IconGroupEntry& entry : entries) {
    // One byte holds the size, so 256 is stored as 0, which the format reads as 256.
    out.u8(static_cast<std::uint8_t>(entry.size));
    out.u8(static_cast<std::uint8_t>(entry.size));
    out.u8(static_cast<std::uint8_t>(kColours));
    out.u8(0);
    out.u16(1);  // planes
    out.u16(kBitCount);
    out.u32(entry.byte_count);
    out.u16(entry.icon_id);
  }
  return out.take();
}

}  // namespace res
