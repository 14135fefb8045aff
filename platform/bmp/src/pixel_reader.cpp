// SPDX-License-Identifier: MIT
// Pixels of a decoded Image as Rgb. The depth is chosen once per row, never
// per pixel. An Image may also be built by hand, so the reader trusts none
// of its sizes: rows the buffer does not hold read as outside the picture.
#include <algorithm>

#include "platform/bmp/decoder.h"

namespace platform::bmp {
namespace {

// Turns stored rows of 1- to 32-bit pixels into Rgb. The PixelReader constructor does the work
// that depends on the image alone: it copies the palette, describes each channel mask, fills
// lookup tables if the channels are narrow enough, and counts the rows the buffer holds. read_row
// and at check their coordinates, then go through convert, which picks a row kernel by bit depth.
// The reader keeps a pointer to the Image, so the Image must outlive it and keep its sizes and
// pixels unchanged.
std::uint32_t load16(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8);
}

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
    // A table has 256 entries, enough for 8 bits. One wider channel sends all three to the scaling
    // path, because the choice is made for the whole row.
    if (channels_[c].bits > 8) use_widened_ = false;
  }
  if (use_widened_) {
    for (std::size_t c = 0; c < channels_.size(); ++c) {
      const Channel& ch = channels_[c];
      const std::uint32_t values = 1u << ch.bits;
      // scale takes a whole pixel, so each value is shifted back to its channel's place first.
      // With 5 bits at shift 10, entries 0 to 31 are filled and entry 31 holds scale(31 << 10).
      for (std::uint32_t v = 0; v < values; ++v) widened_[c][v] = ch.scale(v << ch.shift);
    }
  }

  // A zero stride has to leave here, since the buffer size is divided by it below.
  if (image.width <= 0 || image.height <= 0 || !known_depth(image.bit_count) || image.stride == 0)
    return;
  // Rounded up to whole bytes: 5 pixels of 4 bits are 20 bits, so (20 + 7) / 8 = 3 bytes. The
  // 64-bit product cannot overflow.
  const std::uint64_t row_bytes =
      (static_cast<std::uint64_t>(image.width) * image.bit_count + 7) / 8;
  if (row_bytes > image.stride) return;
  // Only full strides count: 20 bytes at stride 8 give 2 rows, and the 4 bytes left over are not
  // read. Taking the smaller of this and the height keeps the cast in range.
  const std::uint64_t rows = image.pixels.size() / image.stride;
  readable_rows_ = static_cast<std::int32_t>(
      std::min<std::uint64_t>(rows, static_cast<std::uint64_t>(image.height)));
}

namespace {

// Row kernels take everything they need by value: stores through the Rgb
// pointer are byte stores, which the compiler must assume could change any
// member it would otherwise keep in a register.
template <std::size_t kBytes>
std::uint32_t load_pixel(const std::uint8_t* p) {
  if constexpr (kBytes == 2) {
    return load16(p);
  } else {
    return load32(p);
  }
}

struct WidenedMasks {
  const std::uint8_t* red;
  const std::uint8_t* green;
  const std::uint8_t* blue;
  Channel r, g, b;
};

template <std::size_t kBytes>
void widened_row(const std::uint8_t* row, std::size_t first, std::size_t end, Rgb* out,
                 WidenedMasks m) {
  const std::uint32_t rs = m.r.shift, gs = m.g.shift, bs = m.b.shift;
  // Moving the mask down with its channel bounds the table index: mask 0x7C00 at shift 10 becomes
  // 0x1F, so the index is at most 31.
  const std::uint32_t rm = m.r.mask >> rs, gm = m.g.mask >> gs, bm = m.b.mask >> bs;
  for (std::size_t x = first; x < end; ++x) {
    const std::uint32_t pixel = load_pixel<kBytes>(row + kBytes * x);
    out[x - first] =
        Rgb{m.red[(pixel >> rs) & rm], m.green[(pixel >> gs) & gm], m.blue[(pixel >> bs) & bm]};
  }
}

template <std::size_t kBytes>
void scaled_row(const std::uint8_t* row, std::size_t first, std::size_t end, Rgb* out, Channel r,
                Channel g, Channel b) {
  for (std::size_t x = first; x < end; ++x) {
    const std::uint32_t pixel = load_pixel<kBytes>(row + kBytes * x);
    *out++ = Rgb{r.scale(pixel), g.scale(pixel), b.scale(pixel)};
  }
}

template <std::size_t kBytes>
void masked_row(const std::uint8_t* row, std::size_t first, std::size_t end, Rgb* out, bool widened,
                const std::array<std::array<std::uint8_t, 256>, 3>& tables,
                const std::array<Channel, 3>& ch) {
  if (widened) {
    widened_row<kBytes>(
        row, first, end, out,
        WidenedMasks{tables[0].data(), tables[1].data(), tables[2].data(), ch[0], ch[1], ch[2]});
  } else {
    scaled_row<kBytes>(row, first, end, out, ch[0], ch[1], ch[2]);
  }
}

void indexed_row(const std::uint8_t* row, std::size_t first, std::size_t end, Rgb* out,
                 std::size_t bits, const Rgb* palette) {
  if (bits == 8) {
    for (std::size_t x = first; x < end; ++x) *out++ = palette[row[x]];
    return;
  }
  const std::size_t per_byte = 8 / bits;
  const unsigned low = (1u << bits) - 1;
  for (std::size_t x = first; x < end; ++x) {
    // The leftmost pixel is in the highest bits. At 1 bit, x = 10 reads byte 1 with shift 8 - 1 *
    // (1 + 2) = 5.
    const std::size_t shift = 8 - bits * (1 + x % per_byte);
    *out++ = palette[(row[x / per_byte] >> shift) & low];
  }
}

void bgr_row(const std::uint8_t* row, std::size_t first, std::size_t end, Rgb* out) {
  for (std::size_t x = first; x < end; ++x) {
    const std::uint8_t* p = row + 3 * x;
    *out++ = Rgb{p[2], p[1], p[0]};
  }
}

}  // namespace

// row points at the start of the row, not at pixel first, because a packed pixel may begin inside
// a byte. Output starts at out[0]. Nothing is checked here, so callers must keep first + count
// within the width.
void PixelReader::convert(const std::uint8_t* row, std::size_t first, std::size_t count,
                          Rgb* out) const {
  const std::size_t end = first + count;
  switch (image_->bit_count) {
    case 1:
    case 2:
    case 4:
    case 8:
      indexed_row(row, first, end, out, image_->bit_count, palette_.data());
      break;
    case 16:
      masked_row<2>(row, first, end, out, use_widened_, widened_, channels_);
      break;
    case 24:
      bgr_row(row, first, end, out);
      break;
    case 32:
      masked_row<4>(row, first, end, out, use_widened_, widened_, channels_);
      break;
    default:
      break;
  }
}

void PixelReader::read_row(std::int32_t y, std::span<Rgb> out) const {
  // A row outside the picture leaves out untouched, as do the entries of out beyond the image
  // width.
  if (y < 0 || y >= readable_rows_) return;
  const std::size_t count =
      std::min<std::size_t>(out.size(), static_cast<std::size_t>(image_->width));
  convert(image_->pixels.data() + static_cast<std::size_t>(y) * image_->stride, 0, count,
          out.data());
}

Rgb PixelReader::at(std::int32_t x, std::int32_t y) const {
  if (x < 0 || x >= image_->width || y < 0 || y >= readable_rows_) return Rgb{};
  Rgb pixel;
  convert(image_->pixels.data() + static_cast<std::size_t>(y) * image_->stride,
          static_cast<std::size_t>(x), 1, &pixel);
  return pixel;
}

// Each call builds a whole reader, palette copy and tables included, so a loop over many pixels
// should keep one PixelReader instead.
Rgb pixel_rgb(const Image& image, std::int32_t x, std::int32_t y) {
  return PixelReader(image).at(x, y);
}

}  // namespace platform::bmp
