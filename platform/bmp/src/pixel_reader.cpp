// Pixels of a decoded Image as Rgb. The depth is chosen once per row, never
// per pixel. An Image may also be built by hand, so the reader trusts none
// of its sizes: rows the buffer does not hold read as outside the picture.
#include <algorithm>

#include "platform/bmp/decoder.h"

namespace platform::bmp {
namespace {

std::uint32_t load16(const std::uint8_t* p) { return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8); }

std::uint32_t load32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

bool known_depth(std::uint16_t bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

PixelReader::PixelReader(const Image& image) : image_(&image) {
  const std::size_t entries = std::min(image.palette.size(), palette_.size());
  std::copy_n(image.palette.begin(), entries, palette_.begin());

  use_widened_ = true;
  for (std::size_t c = 0; c < channels_.size(); ++c) {
    channels_[c] = Channel::from_mask(image.masks[c]);
    if (channels_[c].bits > 8) use_widened_ = false;
  }
  if (use_widened_) {
    for (std::size_t c = 0; c < channels_.size(); ++c) {
      const Channel& ch = channels_[c];
      const std::uint32_t values = 1u << ch.bits;
      for (std::uint32_t v = 0; v < values; ++v) widened_[c][v] = ch.scale(v << ch.shift);
    }
  }

  if (image.width <= 0 || image.height <= 0 || !known_depth(image.bit_count) || image.stride == 0) return;
  const std::uint64_t row_bytes = (static_cast<std::uint64_t>(image.width) * image.bit_count + 7) / 8;
  if (row_bytes > image.stride) return;
  const std::uint64_t rows = image.pixels.size() / image.stride;
  readable_rows_ = static_cast<std::int32_t>(std::min<std::uint64_t>(rows, static_cast<std::uint64_t>(image.height)));
}

Rgb PixelReader::from_masks(std::uint32_t pixel) const {
  if (use_widened_) {
    return Rgb{widened_[0][(pixel & channels_[0].mask) >> channels_[0].shift],
               widened_[1][(pixel & channels_[1].mask) >> channels_[1].shift],
               widened_[2][(pixel & channels_[2].mask) >> channels_[2].shift]};
  }
  return Rgb{channels_[0].scale(pixel), channels_[1].scale(pixel), channels_[2].scale(pixel)};
}

void PixelReader::convert(const std::uint8_t* row, std::size_t first, std::size_t count, Rgb* out) const {
  const std::size_t end = first + count;
  switch (image_->bit_count) {
    case 1:
    case 2:
    case 4: {
      const std::size_t bits = image_->bit_count;
      const std::size_t per_byte = 8 / bits;
      const unsigned low = (1u << bits) - 1;
      for (std::size_t x = first; x < end; ++x) {
        const std::size_t shift = 8 - bits * (1 + x % per_byte);
        *out++ = palette_[(row[x / per_byte] >> shift) & low];
      }
      break;
    }
    case 8:
      for (std::size_t x = first; x < end; ++x) *out++ = palette_[row[x]];
      break;
    case 16:
      for (std::size_t x = first; x < end; ++x) *out++ = from_masks(load16(row + 2 * x));
      break;
    case 24:
      for (std::size_t x = first; x < end; ++x) {
        const std::uint8_t* p = row + 3 * x;
        *out++ = Rgb{p[2], p[1], p[0]};
      }
      break;
    case 32:
      for (std::size_t x = first; x < end; ++x) *out++ = from_masks(load32(row + 4 * x));
      break;
    default:
      break;
  }
}

void PixelReader::read_row(std::int32_t y, std::span<Rgb> out) const {
  if (y < 0 || y >= readable_rows_) return;
  const std::size_t count = std::min<std::size_t>(out.size(), static_cast<std::size_t>(image_->width));
  convert(image_->pixels.data() + static_cast<std::size_t>(y) * image_->stride, 0, count, out.data());
}

Rgb PixelReader::at(std::int32_t x, std::int32_t y) const {
  if (x < 0 || x >= image_->width || y < 0 || y >= readable_rows_) return Rgb{};
  Rgb pixel;
  convert(image_->pixels.data() + static_cast<std::size_t>(y) * image_->stride, static_cast<std::size_t>(x), 1,
          &pixel);
  return pixel;
}

Rgb pixel_rgb(const Image& image, std::int32_t x, std::int32_t y) { return PixelReader(image).at(x, y); }

}  // namespace platform::bmp
