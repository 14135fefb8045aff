// SPDX-License-Identifier: MIT
// Stages one and two: the file header and the info header, read and judged.
#include <string>

#include "byte_cursor.h"
#include "checked_size.h"
#include "stages.h"

namespace platform::bmp::detail {
namespace {

constexpr std::uint16_t kSignature = 0x4D42;  // "BM"

bool known_header_size(std::uint32_t size) {
  switch (size) {
    case kCoreHeaderSize:
    case kInfoHeaderSize:
    case 52:   // V2: RGB masks
    case 56:   // V3: and alpha
    case 108:  // V4: and colour space
    case 124:  // V5: and profile
      return true;
    default:
      return false;
  }
}

bool known_depth(std::uint16_t bits) {
  switch (bits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return true;
    default:
      return false;
  }
}

std::string str(std::int64_t value) { return std::to_string(value); }

Result<bool> check_compression(const StoredHeaders& s, bool top_down) {
  const std::string bits = str(s.bit_count);
  switch (s.compression) {
    case kBiRgb:
      return true;
    case kBiRle8:
    case kBiRle4: {
      const std::uint16_t wanted = s.compression == kBiRle8 ? 8 : 4;
      if (s.bit_count != wanted) {
        return fail("RLE" + str(wanted) + " needs " + str(wanted) + " bits per pixel, not " + bits);
      }
      // Rows of a stream are only defined from the bottom up.
      if (top_down) return fail("an RLE-compressed bitmap cannot be top-down");
      return true;
    }
    case kBiBitfields:
      if (s.bit_count != 16 && s.bit_count != 32) {
        return fail("bit fields need 16 or 32 bits per pixel, not " + bits);
      }
      return true;
    case kBiJpeg:
      return fail("JPEG-compressed bitmaps are not supported");
    case kBiPng:
      return fail("PNG-compressed bitmaps are not supported");
    default:
      return fail("unknown compression " + str(s.compression));
  }
}

}  // namespace

Result<StoredHeaders> read_headers(std::span<const std::uint8_t> file) {
  ByteCursor cursor(file);
  if (!cursor.has(kFileHeaderSize)) return fail("file is shorter than the 14-byte file header");
  if (cursor.u16() != kSignature) return fail("not a BMP file: the signature is not \"BM\"");
  // The stored file size and the reserved words are often wrong in the wild;
  // the real length of the file is what bounds every read.
  cursor.skip(8);
  StoredHeaders s;
  s.off_bits = cursor.u32();

  if (!cursor.has(4)) return fail("file ends before the info header");
  s.header_size = cursor.u32();
  if (!known_header_size(s.header_size)) {
    return fail("unsupported info header size " + str(s.header_size));
  }
  if (!cursor.has(s.header_size - 4)) {
    return fail("file ends inside the " + str(s.header_size) + "-byte info header");
  }

  if (s.header_size == kCoreHeaderSize) {
    s.width = cursor.u16();
    s.height = cursor.u16();
    s.planes = cursor.u16();
    s.bit_count = cursor.u16();
    return s;
  }
  s.width = cursor.i32();
  s.height = cursor.i32();
  s.planes = cursor.u16();
  s.bit_count = cursor.u16();
  s.compression = cursor.u32();
  cursor.skip(12);  // image size (unreliable; the geometry decides), resolution
  s.clr_used = cursor.u32();
  cursor.skip(4);  // important colours
  if (s.header_size > kInfoHeaderSize) {
    std::array<std::uint32_t, 3> masks{};
    for (auto& mask : masks) mask = cursor.u32();
    s.header_masks = masks;
  }
  return s;
}

Result<Geometry> check_headers(const StoredHeaders& s) {
  if (s.width <= 0) return fail("width must be positive, not " + str(s.width));
  if (s.width > kMaxDimension) {
    return fail("width " + str(s.width) + " exceeds the limit of " + str(kMaxDimension));
  }
  if (s.height == 0) return fail("height is zero");
  // Negating the most negative height would overflow.
  if (s.height == INT32_MIN) return fail("height is the most negative 32-bit value");
  const bool top_down = s.height < 0;
  const std::int32_t height = top_down ? -s.height : s.height;
  if (height > kMaxDimension) {
    return fail("height " + str(height) + " exceeds the limit of " + str(kMaxDimension));
  }
  // Checked before anything is allocated for the picture.
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(s.width) * static_cast<std::uint64_t>(height);
  if (pixels > kMaxPixels) {
    return fail(str(s.width) + " x " + str(height) + " is " +
                str(static_cast<std::int64_t>(pixels)) + " pixels, more than the limit of " +
                str(static_cast<std::int64_t>(kMaxPixels)));
  }
  if (s.planes != 1) return fail("planes must be 1, not " + str(s.planes));
  if (!known_depth(s.bit_count)) return fail("unsupported bit depth " + str(s.bit_count));

  const bool core = s.header_size == kCoreHeaderSize;
  if (core && s.bit_count != 1 && s.bit_count != 4 && s.bit_count != 8 && s.bit_count != 24) {
    return fail("a core header allows 1, 4, 8 or 24 bits per pixel, not " + str(s.bit_count));
  }
  if (auto checked = check_compression(s, top_down); !checked) return checked.error();

  Geometry g;
  g.header = Header{s.width, height, top_down, s.bit_count, s.compression};
  g.off_bits = s.off_bits;
  g.headers_end = kFileHeaderSize + s.header_size;
  g.header_masks = s.header_masks;
  g.masks_follow_header = s.header_size == kInfoHeaderSize && s.compression == kBiBitfields;

  if (s.bit_count <= 8) {
    const std::uint32_t indexable = 1u << s.bit_count;
    if (core) {
      // A core header has no count: its table always covers every index.
      g.palette_entries = indexable;
      g.palette_entry_size = 3;
    } else if (s.clr_used > indexable) {
      return fail("colour table declares " + str(s.clr_used) + " entries, more than " +
                  str(s.bit_count) + " bits can index");
    } else {
      g.palette_entries = s.clr_used == 0 ? indexable : s.clr_used;
    }
  }

  // Cannot overflow under the dimension limit, but the limit is a policy and
  // the arithmetic must stay sound if it changes.
  const auto stride = to_size(row_stride(static_cast<std::uint64_t>(s.width), s.bit_count));
  if (!stride) return fail("row size overflows");
  const auto bytes = to_size(checked_mul(*stride, static_cast<std::uint64_t>(height)));
  if (!bytes) return fail("image size overflows");
  g.stride = *stride;
  g.image_bytes = *bytes;
  return g;
}

Result<bool> check_stream_budget(const Geometry& g, std::size_t file_size) {
  if (g.header.compression != kBiRle8 && g.header.compression != kBiRle4) return true;
  const std::uint64_t stream = g.off_bits < file_size ? file_size - g.off_bits : 0;
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(g.header.width) * static_cast<std::uint64_t>(g.header.height);
  const std::uint64_t budget = rle_pixel_budget(stream);
  if (pixels <= budget) return true;
  return fail("an RLE stream of " + str(static_cast<std::int64_t>(stream)) +
              " bytes may claim at most " + str(static_cast<std::int64_t>(budget)) +
              " pixels, not " + str(static_cast<std::int64_t>(pixels)));
}

}  // namespace platform::bmp::detail
