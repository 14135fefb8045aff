// SPDX-License-Identifier: MIT
// Stage four for RLE8 and RLE4: the stream expanded into plain 8- or 4-bit
// rows. Pixels the stream skips or never reaches keep index 0. A run that
// would leave its row or the picture is refused rather than clipped, so a
// damaged stream never passes for a picture.
#include <string>

#include "byte_cursor.h"
#include "stages.h"

namespace platform::bmp::detail {
namespace {

class RleCanvas {
 public:
  RleCanvas(const Geometry& g, std::vector<std::uint8_t>& pixels)
      : width_(static_cast<std::uint32_t>(g.header.width)),
        height_(static_cast<std::uint32_t>(g.header.height)),
        stride_(g.stride),
        four_bits_(g.header.bit_count == 4),
        pixels_(pixels) {}

  std::uint32_t x() const { return x_; }
  std::uint32_t y() const { return y_; }
  bool done() const { return y_ >= height_; }

  // Room for count pixels from the cursor on, in a row of the picture.
  Result<bool> check_room(std::uint32_t count) const {
    if (y_ >= height_) return fail("RLE stream writes past the last row");
    if (count > width_ - x_) return fail("RLE run passes the end of the row");
    return true;
  }
  void put(std::uint8_t index) {  // only after check_room
    // Stream rows count from the bottom; output rows from the top.
    const std::size_t row = (height_ - 1 - y_) * stride_;
    if (four_bits_) {
      std::uint8_t& byte = pixels_[row + x_ / 2];
      byte = (x_ % 2 == 0) ? static_cast<std::uint8_t>((byte & 0x0F) | (index << 4))
                           : static_cast<std::uint8_t>((byte & 0xF0) | (index & 0x0F));
    } else {
      pixels_[row + x_] = index;
    }
    ++x_;
  }
  void end_of_line() {
    x_ = 0;
    if (y_ < height_) ++y_;
  }
  Result<bool> move(std::uint32_t dx, std::uint32_t dy) {
    if (dx > width_ - x_) return fail("RLE delta moves past the end of the row");
    if (dy > height_ - y_) return fail("RLE delta moves past the last row");
    x_ += dx;
    y_ += dy;
    return true;
  }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::size_t stride_;
  bool four_bits_;
  std::vector<std::uint8_t>& pixels_;
  std::uint32_t x_ = 0;
  std::uint32_t y_ = 0;
};

enum : std::uint8_t { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

}  // namespace

Result<std::vector<std::uint8_t>> expand_rle(std::span<const std::uint8_t> file,
                                             const Geometry& g) {
  std::vector<std::uint8_t> pixels(g.image_bytes, 0);
  RleCanvas canvas(g, pixels);
  const bool four_bits = g.header.bit_count == 4;
  ByteCursor cursor(file, g.off_bits);

  for (;;) {
    if (!cursor.has(2)) {
      // Every row was reached, so nothing is missing but the marker itself.
      if (canvas.done()) return pixels;
      return fail("RLE stream ends without an end-of-bitmap marker");
    }
    const std::uint8_t count = cursor.u8();
    const std::uint8_t value = cursor.u8();

    if (count > 0) {
      if (auto room = canvas.check_room(count); !room) return room.error();
      for (std::uint32_t i = 0; i < count; ++i) {
        canvas.put(four_bits ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F)
                             : value);
      }
      continue;
    }

    switch (value) {
      case kEndOfLine:
        canvas.end_of_line();
        break;
      case kEndOfBitmap:
        return pixels;
      case kDelta: {
        if (!cursor.has(2)) return fail("RLE delta is truncated");
        const std::uint8_t dx = cursor.u8();
        const std::uint8_t dy = cursor.u8();
        if (auto moved = canvas.move(dx, dy); !moved) return moved.error();
        break;
      }
      default: {
        // An absolute run of `value` pixels, padded to a 16-bit boundary.
        const std::size_t bytes = four_bits ? (value + 1u) / 2 : value;
        const std::size_t padded = bytes + bytes % 2;
        if (!cursor.has(padded)) return fail("RLE absolute run is truncated");
        if (auto room = canvas.check_room(value); !room) return room.error();
        const std::span<const std::uint8_t> run = cursor.take(padded);
        for (std::uint32_t i = 0; i < value; ++i) {
          const std::uint8_t byte = run[four_bits ? i / 2 : i];
          canvas.put(four_bits ? static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F)
                               : byte);
        }
        break;
      }
    }
  }
}

}  // namespace platform::bmp::detail
