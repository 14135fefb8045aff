// SPDX-License-Identifier: MIT
#include "icon_format.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace platform::win32::user {
namespace {

// Reads little-endian values only inside the bytes it was given.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}
  std::size_t size() const { return data_.size(); }
  // Compares count with what is left after offset instead of adding the two, so huge values cannot
  // wrap round and pass.
  bool has(std::size_t offset, std::size_t count) const {
    return offset <= data_.size() && count <= data_.size() - offset;
  }
  // The readers below do no range check of their own. Callers must first establish the range with
  // has().
  std::uint8_t u8(std::size_t offset) const { return data_[offset]; }
  std::uint16_t u16(std::size_t offset) const {
    return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
  }
  std::uint32_t u32(std::size_t offset) const {
    // Each byte is widened to unsigned before its shift, since a byte of 0x80 or more shifted by
    // 24 would not fit a signed int.
    return static_cast<std::uint32_t>(data_[offset]) |
           (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
  }
  std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

 private:
  std::span<const std::uint8_t> data_;
};

constexpr std::size_t kGroupHeader = 6;
constexpr std::size_t kGroupEntry = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr std::int32_t kMaxIconSide = 256;

// Rows are padded to whole 32-bit words. At 1 bit, 32 pixels take 4 bytes and 33 take 8; at 24
// bits, 10 pixels are 240 bits and take 32 bytes.
std::size_t row_bytes(std::int32_t width, std::uint16_t bits) {
  return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
}

}  // namespace

// Picks the directory entry closest to size by size and returns its image id, not the image
// itself. The directory length is checked once up front, which covers every read in the loop.
Result<std::uint16_t> pick_icon_image(std::span<const std::uint8_t> group, int size) {
  const Bytes bytes(group);
  if (!bytes.has(0, kGroupHeader)) return fail("icon group shorter than its header");
  if (bytes.u16(0) != 0 || bytes.u16(2) != 1) return fail("not an icon group");
  const std::size_t count = bytes.u16(4);
  if (count == 0) return fail("icon group lists no image");
  if (!bytes.has(kGroupHeader, count * kGroupEntry))
    return fail("icon group ends inside its directory");

  std::optional<std::uint16_t> best;
  int best_distance = 0;
  int best_bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kGroupHeader + i * kGroupEntry;
    // A width or height byte of 0 stands for 256.
    const int width = bytes.u8(at) == 0 ? 256 : bytes.u8(at);
    const int height = bytes.u8(at + 1) == 0 ? 256 : bytes.u8(at + 1);
    const int bits = bytes.u16(at + 6);
    // The distance sums both sides. For size 32, a 16 by 16 and a 48 by 48 entry both score 32,
    // and the one with more bits per pixel wins. If that ties too, the earlier entry stays.
    const int distance = std::abs(width - size) + std::abs(height - size);
    if (!best || distance < best_distance || (distance == best_distance && bits > best_bits)) {
      best = bytes.u16(at + 12);
      best_distance = distance;
      best_bits = bits;
    }
  }
  // Set for certain, because count is at least 1 and the first pass always stores an entry.
  return *best;
}

// Turns an uncompressed icon image into top-down ARGB pixels. All sizes are validated before the
// first pixel is read, so the loops read without further range checks, apart from palette indices.
Result<platform::host::Picture> decode_icon_image(std::span<const std::uint8_t> image) {
  const Bytes bytes(image);
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  if (bytes.has(0, 4) && std::memcmp(image.data(), kPng, 4) == 0)
    return fail("compressed icon images are not supported");
  if (!bytes.has(0, kInfoHeader)) return fail("icon image shorter than its header");
  const std::uint32_t header_size = bytes.u32(0);
  // A header longer than 40 bytes is accepted. Its extra fields are ignored, but the palette
  // starts after the full stated length.
  if (header_size < kInfoHeader || !bytes.has(0, header_size))
    return fail("icon header size is wrong");
  const std::int32_t width = bytes.i32(4);
  const std::int32_t doubled_height = bytes.i32(8);
  const std::uint16_t planes = bytes.u16(12);
  const std::uint16_t bits = bytes.u16(14);
  const std::uint32_t compression = bytes.u32(16);
  const std::uint32_t colours_used = bytes.u32(32);
  if (width <= 0 || width > kMaxIconSide) return fail("icon width out of range");
  // The height counts the colour rows and the mask rows together.
  if (doubled_height <= 0 || doubled_height % 2 != 0 || doubled_height / 2 > kMaxIconSide)
    return fail("icon height out of range");
  const std::int32_t height = doubled_height / 2;
  if (planes != 1) return fail("icon image has more than one plane");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return fail("icon bit depth not supported");
  if (compression != BI_RGB) return fail("icon image is compressed");

  std::size_t palette_size = 0;
  if (bits <= 8) {
    // A depth of 4 bits allows 16 colours. A stated count of 0 means the full palette, and a
    // smaller one shortens it and moves the pixels forward.
    const std::size_t full = std::size_t{1} << bits;
    if (colours_used > full) return fail("icon palette larger than its depth allows");
    palette_size = colours_used == 0 ? full : colours_used;
  }
  // Each part's size is small (at most 256 rows of 1 KiB), so the sums below
  // cannot overflow; has() still checks each against the data.
  const std::size_t palette_at = header_size;
  // Palette, colour rows and mask rows follow one another. For 32 by 32 at 4 bits with a 40-byte
  // header, the palette takes 64 bytes, colours start at 104 with 16 bytes a row, and the mask
  // starts at 616 with 4 bytes a row, ending at 744.
  const std::size_t colour_at = palette_at + palette_size * 4;
  const std::size_t colour_stride = row_bytes(width, bits);
  const std::size_t mask_at = colour_at + colour_stride * static_cast<std::size_t>(height);
  const std::size_t mask_stride = row_bytes(width, 1);
  if (!bytes.has(palette_at, palette_size * 4)) return fail("icon palette runs past the image");
  if (!bytes.has(colour_at, colour_stride * static_cast<std::size_t>(height)))
    return fail("icon colours run past the image");
  if (!bytes.has(mask_at, mask_stride * static_cast<std::size_t>(height)))
    return fail("icon mask runs past the image");

  platform::host::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);

  // Entries hold blue, green, red and an unused byte. The colour comes back with zero alpha, which
  // the mask pass fills in.
  auto palette_colour = [&](std::size_t index) -> std::optional<std::uint32_t> {
    if (index >= palette_size) return std::nullopt;
    const std::size_t at = palette_at + index * 4;
    return (std::uint32_t{bytes.u8(at + 2)} << 16) | (std::uint32_t{bytes.u8(at + 1)} << 8) |
           bytes.u8(at);
  };

  // Can become true only at 32 bits. At lower depths the top byte of each pixel stays 0.
  bool any_alpha = false;
  for (std::int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up.
    const std::size_t row = colour_at + static_cast<std::size_t>(height - 1 - y) * colour_stride;
    std::uint32_t* out =
        picture.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (std::int32_t x = 0; x < width; ++x) {
      const auto ux = static_cast<std::size_t>(x);
      std::uint32_t pixel = 0;
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          const std::size_t bit_offset = ux * bits;
          const std::uint8_t byte = bytes.u8(row + bit_offset / 8);
          // The leftmost pixel sits in the highest bits. At 4 bits, pixel 3 has bit offset 12, so
          // it is in byte 1 with shift 0, the low half.
          const unsigned shift = 8 - bits - static_cast<unsigned>(bit_offset % 8);
          const std::size_t index = (byte >> shift) & ((1u << bits) - 1);
          const auto colour = palette_colour(index);
          // Reachable when the palette is shorter than its depth allows, for example index 12 with
          // 10 colours.
          if (!colour) return fail("icon pixel names a colour beyond its palette");
          pixel = *colour;
          break;
        }
        case 16: {
          const std::uint16_t v = bytes.u16(row + ux * 2);
          // Repeats the top bits in the low ones so the range is filled: 31 becomes 255 and 16
          // becomes 132. The pixel's highest bit is not used.
          const auto expand = [](unsigned five) { return (five << 3) | (five >> 2); };
          pixel =
              (expand((v >> 10) & 0x1F) << 16) | (expand((v >> 5) & 0x1F) << 8) | expand(v & 0x1F);
          break;
        }
        case 24: {
          const std::size_t at = row + ux * 3;
          pixel = (std::uint32_t{bytes.u8(at + 2)} << 16) | (std::uint32_t{bytes.u8(at + 1)} << 8) |
                  bytes.u8(at);
          break;
        }
        default: {
          // The bytes blue, green, red, alpha read as a little-endian value already give ARGB.
          pixel = bytes.u32(row + ux * 4);
          // One pixel with nonzero alpha is enough to make the whole image use its own alpha, and
          // the mask is then ignored.
          if (pixel >> 24) any_alpha = true;
          break;
        }
      }
      out[x] = pixel;
    }
  }

  // Colour images without an alpha channel take their transparency from the
  // mask: a set bit is a see-through pixel.
  if (!any_alpha) {
    // This needs a second pass, since only after the last pixel is it known that no alpha was
    // present.
    for (std::int32_t y = 0; y < height; ++y) {
      const std::size_t row = mask_at + static_cast<std::size_t>(height - 1 - y) * mask_stride;
      std::uint32_t* out =
          picture.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      for (std::int32_t x = 0; x < width; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        // Mask bits also run from the highest down: pixel 10 is in byte 1 with shift 5.
        const bool transparent = (bytes.u8(row + ux / 8) >> (7 - ux % 8)) & 1;
        // See-through pixels lose their colour as well, and all others become fully opaque.
        out[x] = transparent ? 0 : (out[x] & 0x00FFFFFFu) | 0xFF000000u;
      }
    }
  }
  return picture;
}

}  // namespace platform::win32::user
