// SPDX-License-Identifier: MIT
// Builds BMP files as byte vectors, for tests. Header-only, no dependencies.
//
//   using test_support::BmpBuilder;
//   std::vector<std::uint8_t> file = BmpBuilder{}
//       .size(2, 2).bits(8)
//       .palette({{255, 0, 0}, {0, 0, 255}})   // red, blue (BmpColor is r, g, b)
//       .row({0, 1})                            // top row first, unpadded bytes
//       .row({1, 0})
//       .build();
//
// What the builder writes:
// - the 14-byte file header, then the header kind chosen with header()
//   (kCore 12, kInfo 40, kV2 52, kV3 56, kV4 108, kV5 124; kInfo by default);
// - masks(): inside the header for kV2 and later, else as 3 (or 4 with an
//   alpha mask) dwords right after a kInfo header; never for kCore;
// - the palette: 4-byte quads, or 3-byte triples after a kCore header;
//   biClrUsed is palette().size();
// - gap(n) filler bytes, then the pixels at bfOffBits;
// - rows (top row first, each padded to 4 bytes) stored bottom-up, or in the
//   given order with top_down() (the height is then written negative);
//   raw_pixels() instead stores bytes verbatim (RLE streams, odd layouts).
// Every header field can be forced afterwards with set(Field, value) (raw
// bits; 16-bit fields take the low half) and truncate(n) cuts the finished
// file, so malformed files are one call away. layout() tells where each
// part starts, for truncation at a chosen stage.
// Packing helpers: indices(bits, {...}) packs palette indices most
// significant first; bgr24({...}), words16({...}), dwords32({...}) write
// little-endian pixels; rle() is just a readable name for a byte list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace test_support {

struct BmpColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

enum class BmpHeader : std::uint32_t {
  kCore = 12,
  kInfo = 40,
  kV2 = 52,
  kV3 = 56,
  kV4 = 108,
  kV5 = 124,
};

// Compression codes as the headers store them.
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;
inline constexpr std::uint32_t kBiJpeg = 4;
inline constexpr std::uint32_t kBiPng = 5;

enum class BmpField {
  kMagic,         // u16 "BM" = 0x4D42
  kFileSize,      // u32
  kReserved,      // u32 (both reserved words)
  kOffBits,       // u32
  kHeaderSize,    // u32
  kWidth,         // i32 (u16 in a core header)
  kHeight,        // i32 (u16 in a core header)
  kPlanes,        // u16
  kBitCount,      // u16
  kCompression,   // u32, not in a core header
  kSizeImage,     // u32, not in a core header
  kClrUsed,       // u32, not in a core header
  kClrImportant,  // u32, not in a core header
};

// Byte offsets of the parts of a built file.
struct BmpLayout {
  std::size_t header_begin = 14;  // the info (or core) header
  std::size_t masks_begin = 0;    // dwords after a kInfo header (== palette_begin if none)
  std::size_t palette_begin = 0;
  std::size_t pixels_begin = 0;  // bfOffBits as built
  std::size_t file_size = 0;     // before truncate()
};

class BmpBuilder {
 public:
  BmpBuilder& header(BmpHeader kind) {
    kind_ = kind;
    return *this;
  }
  BmpBuilder& size(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
    return *this;
  }
  BmpBuilder& top_down(bool on = true) {
    top_down_ = on;
    return *this;
  }
  BmpBuilder& bits(std::uint16_t bit_count) {
    bits_ = bit_count;
    return *this;
  }
  BmpBuilder& compression(std::uint32_t code) {
    compression_ = code;
    return *this;
  }
  BmpBuilder& palette(std::vector<BmpColor> entries) {
    palette_ = std::move(entries);
    return *this;
  }
  BmpBuilder& masks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    masks_ = {red, green, blue};
    return *this;
  }
  BmpBuilder& alpha_mask(std::uint32_t alpha) {
    alpha_ = alpha;
    return *this;
  }
  BmpBuilder& gap(std::size_t bytes) {
    gap_ = bytes;
    return *this;
  }
  BmpBuilder& row(std::vector<std::uint8_t> bytes) {
    rows_.push_back(std::move(bytes));
    return *this;
  }
  BmpBuilder& rows(std::vector<std::vector<std::uint8_t>> all) {
    for (auto& r : all) rows_.push_back(std::move(r));
    return *this;
  }
  BmpBuilder& raw_pixels(std::vector<std::uint8_t> bytes) {
    raw_ = std::move(bytes);
    return *this;
  }
  BmpBuilder& set(BmpField field, std::uint32_t value) {
    overrides_[field] = value;
    return *this;
  }
  BmpBuilder& truncate(std::size_t bytes) {
    truncate_ = bytes;
    return *this;
  }

  BmpLayout layout() const {
    BmpLayout l;
    const std::size_t header_end = l.header_begin + static_cast<std::size_t>(kind_);
    l.masks_begin = header_end;
    l.palette_begin = header_end + mask_bytes_after_header();
    l.pixels_begin = l.palette_begin + palette_.size() * entry_size() + gap_;
    l.file_size = l.pixels_begin + pixel_bytes().size();
    return l;
  }

  std::vector<std::uint8_t> build() const {
    const BmpLayout l = layout();
    std::vector<std::uint8_t> out;
    out.reserve(l.file_size);
    put16(out, 0x4D42);
    put32(out, static_cast<std::uint32_t>(l.file_size));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(l.pixels_begin));

    const std::vector<std::uint8_t> pixels = pixel_bytes();
    const std::uint32_t stored_height =
        top_down_ ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(height_))
                  : static_cast<std::uint32_t>(height_);
    put32(out, static_cast<std::uint32_t>(kind_));
    if (kind_ == BmpHeader::kCore) {
      put16(out, static_cast<std::uint16_t>(width_));
      put16(out, static_cast<std::uint16_t>(stored_height));
      put16(out, 1);
      put16(out, bits_);
    } else {
      put32(out, static_cast<std::uint32_t>(width_));
      put32(out, stored_height);
      put16(out, 1);
      put16(out, bits_);
      put32(out, compression_);
      put32(out, static_cast<std::uint32_t>(pixels.size()));
      put32(out, 2835);  // 72 dpi
      put32(out, 2835);
      put32(out, static_cast<std::uint32_t>(palette_.size()));
      put32(out, 0);
      if (kind_ != BmpHeader::kInfo) {
        const std::array<std::uint32_t, 3> m = masks_.value_or(std::array<std::uint32_t, 3>{});
        for (std::uint32_t mask : m) put32(out, mask);
      }
      if (kind_ == BmpHeader::kV3 || kind_ == BmpHeader::kV4 || kind_ == BmpHeader::kV5) {
        put32(out, alpha_.value_or(0));
      }
      if (kind_ == BmpHeader::kV4 || kind_ == BmpHeader::kV5) {
        put32(out, 0x73524742);               // 'sRGB'
        out.resize(out.size() + 36 + 12, 0);  // endpoints, gamma
      }
      if (kind_ == BmpHeader::kV5) {
        put32(out, 4);                   // rendering intent
        out.resize(out.size() + 12, 0);  // profile data, profile size, reserved
      }
      if (kind_ == BmpHeader::kInfo && masks_) {
        for (std::uint32_t mask : *masks_) put32(out, mask);
        if (alpha_) put32(out, *alpha_);
      }
    }
    for (const BmpColor& c : palette_) {
      out.push_back(c.blue);
      out.push_back(c.green);
      out.push_back(c.red);
      if (kind_ != BmpHeader::kCore) out.push_back(0);
    }
    out.resize(out.size() + gap_, 0xEE);
    out.insert(out.end(), pixels.begin(), pixels.end());

    for (const auto& [field, value] : overrides_) apply(out, field, value);
    if (truncate_ && *truncate_ < out.size()) out.resize(*truncate_);
    return out;
  }

  // Palette indices packed most significant first; the row is not padded.
  static std::vector<std::uint8_t> indices(unsigned bit_count,
                                           std::initializer_list<unsigned> values) {
    std::vector<std::uint8_t> out((values.size() * bit_count + 7) / 8, 0);
    std::size_t bit = 0;
    for (unsigned v : values) {
      const unsigned shift = 8 - bit_count - static_cast<unsigned>(bit % 8);
      out[bit / 8] =
          static_cast<std::uint8_t>(out[bit / 8] | ((v & ((1u << bit_count) - 1)) << shift));
      bit += bit_count;
    }
    return out;
  }
  static std::vector<std::uint8_t> bgr24(std::initializer_list<BmpColor> colors) {
    std::vector<std::uint8_t> out;
    for (const BmpColor& c : colors) {
      out.push_back(c.blue);
      out.push_back(c.green);
      out.push_back(c.red);
    }
    return out;
  }
  static std::vector<std::uint8_t> words16(std::initializer_list<std::uint16_t> words) {
    std::vector<std::uint8_t> out;
    for (std::uint16_t w : words) put16(out, w);
    return out;
  }
  static std::vector<std::uint8_t> dwords32(std::initializer_list<std::uint32_t> dwords) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t d : dwords) put32(out, d);
    return out;
  }
  static std::vector<std::uint8_t> rle(std::initializer_list<std::uint8_t> bytes) { return bytes; }

 private:
  std::size_t entry_size() const { return kind_ == BmpHeader::kCore ? 3 : 4; }
  std::size_t mask_bytes_after_header() const {
    if (kind_ != BmpHeader::kInfo || !masks_) return 0;
    return alpha_ ? 16 : 12;
  }

  std::vector<std::uint8_t> pixel_bytes() const {
    if (raw_) return *raw_;
    std::vector<std::uint8_t> out;
    auto append = [&out](const std::vector<std::uint8_t>& r) {
      out.insert(out.end(), r.begin(), r.end());
      out.resize(out.size() + (4 - r.size() % 4) % 4, 0);
    };
    if (top_down_) {
      for (const auto& r : rows_) append(r);
    } else {
      for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) append(*it);
    }
    return out;
  }

  void apply(std::vector<std::uint8_t>& out, BmpField field, std::uint32_t value) const {
    const bool core = kind_ == BmpHeader::kCore;
    auto at = [&out](std::size_t offset, unsigned width, std::uint32_t v) {
      for (unsigned i = 0; i < width && offset + i < out.size(); ++i) {
        out[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
      }
    };
    switch (field) {
      case BmpField::kMagic:
        return at(0, 2, value);
      case BmpField::kFileSize:
        return at(2, 4, value);
      case BmpField::kReserved:
        return at(6, 4, value);
      case BmpField::kOffBits:
        return at(10, 4, value);
      case BmpField::kHeaderSize:
        return at(14, 4, value);
      case BmpField::kWidth:
        return core ? at(18, 2, value) : at(18, 4, value);
      case BmpField::kHeight:
        return core ? at(20, 2, value) : at(22, 4, value);
      case BmpField::kPlanes:
        return core ? at(22, 2, value) : at(26, 2, value);
      case BmpField::kBitCount:
        return core ? at(24, 2, value) : at(28, 2, value);
      default:
        break;
    }
    if (core) throw std::logic_error("a core header has no such field");
    switch (field) {
      case BmpField::kCompression:
        return at(30, 4, value);
      case BmpField::kSizeImage:
        return at(34, 4, value);
      case BmpField::kClrUsed:
        return at(46, 4, value);
      case BmpField::kClrImportant:
        return at(50, 4, value);
      default:
        return;
    }
  }

  static void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  BmpHeader kind_ = BmpHeader::kInfo;
  std::int32_t width_ = 1;
  std::int32_t height_ = 1;
  bool top_down_ = false;
  std::uint16_t bits_ = 24;
  std::uint32_t compression_ = kBiRgb;
  std::vector<BmpColor> palette_;
  std::optional<std::array<std::uint32_t, 3>> masks_;
  std::optional<std::uint32_t> alpha_;
  std::size_t gap_ = 0;
  std::vector<std::vector<std::uint8_t>> rows_;
  std::optional<std::vector<std::uint8_t>> raw_;
  std::map<BmpField, std::uint32_t> overrides_;
  std::optional<std::size_t> truncate_;
};

}  // namespace test_support
