// SPDX-License-Identifier: MIT
#include "pixel_format.h"

#include "conversion_kernels.h"
#include "conversions.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::gdi::detail {
namespace {

// Translates between raw pixel values in memory and COLORREFs for depths from 1 to 32 bits. A
// Target that passes is_valid is reduced by layout_of to channel masks or a capped palette, and
// the single-pixel and bulk converters both work from that Layout. The span kernels move raw
// values between packed rows and 32-bit arrays without knowing colours, so a usual conversion is
// fetch, decode, encode, store; encode_bytes shortcuts this for byte-channel sources. Coordinates
// are not checked here, so callers clip first. The 16- and 32-bit paths copy memory straight into
// integers, which matches the masks only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "pixels are stored little-endian");

// Red, green, blue order, as layout_of indexes them. The second set also serves 24-bit pixels,
// which load24 assembles into the same bit positions.
constexpr std::uint32_t kDefault16[3] = {0x7C00, 0x03E0, 0x001F};
constexpr std::uint32_t kDefault32[3] = {0xFF0000, 0x00FF00, 0x0000FF};

// A channel value of `width` bits as 8 bits: bits replicated downwards, so
// that full intensity stays 255 and encoding gives the same value back.
std::uint8_t expand(std::uint32_t value, int width) {
  // Wide channels keep their top 8 bits: the 10-bit value 1023 becomes 1023 >> 2 = 255.
  if (width >= 8) return static_cast<std::uint8_t>(value >> (width - 8));
  // With width 5 and value 16, one pass gives 10000 10000 in binary (528) with 10 bits gathered,
  // and 528 >> 2 = 132. The width must be at least 1, because a width of 0 would never advance the
  // loop.
  std::uint32_t acc = value;
  int bits = width;
  while (bits < 8) {
    acc = (acc << width) | value;
    bits += width;
  }
  return static_cast<std::uint8_t>(acc >> (bits - 8));
}

// An 8-bit channel as `width` bits: truncated when narrower, replicated
// when wider.
std::uint32_t narrow(std::uint8_t value, int width) {
  // Undoes expand for narrow channels: 132 >> 3 gives back the 5-bit 16. It truncates rather than
  // rounds, so 7 becomes 0 in 5 bits.
  if (width <= 8) return static_cast<std::uint32_t>(value) >> (8 - width);
  // For width 10, 255 is repeated to 0xFFFF (16 bits) and shifted down by 6 to 0x3FF, so full
  // intensity stays full.
  std::uint64_t acc = value;
  int bits = 8;
  while (bits < width) {
    acc = (acc << 8) | value;
    bits += 8;
  }
  return static_cast<std::uint32_t>(acc >> (bits - width));
}

bool is_indexed(int bits) { return bits <= 8; }

bool known_depth(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Drops the reserved byte, so palettes that differ only there compare equal in same_format.
COLORREF colour_of_entry(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// Linear search by squared RGB distance. The largest possible value, 3 * 255 * 255 = 195075, fits
// easily in an int. An empty palette yields index 0.
std::uint32_t nearest_index(const Layout& layout, COLORREF colour) {
  const int r = GetRValue(colour);
  const int g = GetGValue(colour);
  const int b = GetBValue(colour);
  std::uint32_t best = 0;
  int best_distance = 0x7FFFFFFF;
  for (std::uint32_t i = 0; i < layout.palette_size; ++i) {
    const RGBQUAD& q = layout.palette[i];
    const int dr = r - q.rgbRed;
    const int dg = g - q.rgbGreen;
    const int db = b - q.rgbBlue;
    const int distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index among equally near entries.
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return best;
}

// Copied with memcpy because a row address need not be aligned for a 16-bit read.
std::uint32_t load16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

std::uint32_t load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Reads exactly three bytes, so the last pixel of a tightly packed row does not touch memory past
// its end.
std::uint32_t load24(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16);
}

// Sub-byte pixels: most significant first within each byte.
std::uint32_t load_packed(const std::uint8_t* row, std::int32_t x, int bits) {
  // At 4 bits, x = 3 falls in byte 1 with shift 8 - 4 * 2 = 0, the low nibble. At 1 bit, x = 10
  // falls in byte 1 with shift 8 - 3 = 5.
  const int per_byte = 8 / bits;
  const int shift = 8 - bits * (x % per_byte + 1);
  return (static_cast<std::uint32_t>(row[x / per_byte]) >> shift) & ((1u << bits) - 1);
}

void store_packed(std::uint8_t* row, std::int32_t x, int bits, std::uint32_t raw) {
  const int per_byte = 8 / bits;
  const int shift = 8 - bits * (x % per_byte + 1);
  // The byte is read, changed and written back so that neighbouring pixels survive. At 2 bits, x =
  // 1 gives shift 4 and mask 0x30; bits of raw above the depth are cut off by the same mask.
  const std::uint32_t mask = ((1u << bits) - 1) << shift;
  std::uint8_t& byte = row[x / per_byte];
  byte = static_cast<std::uint8_t>((byte & ~mask) | ((raw << shift) & mask));
}

}  // namespace

// Mask 0x07E0 has 5 trailing zeros and 6 set bits, and shifted down it equals the run 0x3F, so it
// is accepted. Mask 0x0500 shifts down to 5 while two set bits call for 3, so it is rejected with
// width 0.
Channel channel_of(std::uint32_t mask) {
  if (mask == 0) return {};
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask);
  // Contiguous: shifting down leaves a run of ones starting at bit 0.
  const std::uint64_t run = (std::uint64_t{1} << width) - 1;
  // Compared in 64 bits because a mask with all 32 bits set needs 1 << 32 to build its run.
  if ((static_cast<std::uint64_t>(mask) >> shift) != run) return {};
  return {mask, shift, width};
}

bool is_valid(const Target& target) {
  if (target.top_row == nullptr || target.width <= 0 || target.height <= 0) return false;
  if (!known_depth(target.bit_count)) return false;
  // Rounded up to whole bytes, so 10 pixels at 1 bit need 2. The product is taken in 64 bits
  // because width times depth can exceed 32.
  const std::int64_t row_bytes =
      (static_cast<std::int64_t>(target.width) * target.bit_count + 7) / 8;
  // Bottom-up targets have a negative stride; only its magnitude limits the row length.
  const std::int64_t stride =
      target.stride < 0 ? -static_cast<std::int64_t>(target.stride) : target.stride;
  if (stride < row_bytes) return false;
  // The palette may be shorter than the depth allows; colour_of and Decoder show the missing
  // entries as black.
  if (is_indexed(target.bit_count)) return target.palette != nullptr && target.palette_size > 0;
  if (target.bit_count == 16 || target.bit_count == 32) {
    const std::uint32_t masks[3] = {target.red_mask, target.green_mask, target.blue_mask};
    // Three zero masks select the depth's defaults. If just one or two are zero, the loop below
    // rejects the target, since channel_of gives width 0 for them.
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) return true;
    for (std::uint32_t mask : masks) {
      if (channel_of(mask).width == 0) return false;
      // Pixels are stored as 16 bits, so a channel reaching higher would be lost on writing.
      if (target.bit_count == 16 && (mask >> 16) != 0) return false;
    }
    // Channels are merged with OR when encoding, so shared bits would mix their values.
    if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2])) return false;
  }
  return true;
}

// Expects a target that is_valid accepts. The palette is borrowed, not copied, so it must outlive
// the Layout.
Layout layout_of(const Target& target) {
  Layout layout;
  layout.bits = target.bit_count;
  layout.indexed = is_indexed(target.bit_count);
  if (layout.indexed) {
    layout.palette = target.palette;
    const std::uint32_t entries = 1u << target.bit_count;
    // Entries that no raw value can reach are left out: a 1-bit target uses at most 2. The cap
    // also keeps Decoder within its 256-entry table.
    layout.palette_size = target.palette_size < entries ? target.palette_size : entries;
    return layout;
  }
  const std::uint32_t* masks = target.bit_count == 16 ? kDefault16 : kDefault32;
  // Masks set on a 24-bit target are ignored, matching is_valid, which does not check them at that
  // depth.
  const bool own = target.bit_count != 24 &&
                   (target.red_mask != 0 || target.green_mask != 0 || target.blue_mask != 0);
  layout.red = channel_of(own ? target.red_mask : masks[0]);
  layout.green = channel_of(own ? target.green_mask : masks[1]);
  layout.blue = channel_of(own ? target.blue_mask : masks[2]);
  return layout;
}

bool same_format(const Layout& a, const Layout& b) {
  if (a.bits != b.bits || a.indexed != b.indexed) return false;
  if (!a.indexed) {
    return a.red.mask == b.red.mask && a.green.mask == b.green.mask && a.blue.mask == b.blue.mask;
  }
  // Palettes are compared entry by entry in order, since equal raw values must show equal colours.
  // The same colours in another order count as a different format.
  if (a.palette_size != b.palette_size) return false;
  for (std::uint32_t i = 0; i < a.palette_size; ++i) {
    if (colour_of_entry(a.palette[i]) != colour_of_entry(b.palette[i])) return false;
  }
  return true;
}

bool has_byte_channels(const Layout& layout) {
  return (layout.bits == 24 || layout.bits == 32) && layout.red.mask == 0xFF0000 &&
         layout.green.mask == 0x00FF00 && layout.blue.mask == 0x0000FF;
}

// Goes through the span kernel with a count of 1, so single pixels and runs share one decoding of
// each depth.
std::uint32_t read_raw(const Target& target, std::int32_t x, std::int32_t y) {
  std::uint32_t raw = 0;
  fetch_span(target.bit_count, row_at(target, y), x, 1, &raw);
  return raw;
}

void write_raw(const Target& target, std::int32_t x, std::int32_t y, std::uint32_t raw) {
  store_span(target.bit_count, row_at(target, y), x, 1, &raw);
}

COLORREF colour_of(const Layout& layout, std::uint32_t raw) {
  if (layout.indexed) {
    // An index past the palette has no colour of its own: black.
    return raw < layout.palette_size ? colour_of_entry(layout.palette[raw]) : RGB(0, 0, 0);
  }
  const auto channel = [raw](const Channel& c) {
    // In 5-5-5, green bits 0x0200 under mask 0x03E0 shift down to 16, which expands to 132.
    return expand((raw & c.mask) >> c.shift, c.width);
  };
  return RGB(channel(layout.red), channel(layout.green), channel(layout.blue));
}

// Bits outside the three masks come out as zero, including the top byte of 8-8-8 in 32 bits. Pure
// red in 5-6-5 gives 31 << 11 = 0xF800.
std::uint32_t raw_of(const Layout& layout, COLORREF colour) {
  if (layout.indexed) return nearest_index(layout, colour);
  const auto place = [](std::uint8_t value, const Channel& c) {
    return narrow(value, c.width) << c.shift;
  };
  return place(GetRValue(colour), layout.red) | place(GetGValue(colour), layout.green) |
         place(GetBValue(colour), layout.blue);
}

// The default branch serves the 1, 2 and 4 bit depths; other depths must not reach it, as
// load_packed divides a byte into whole pixels. Offsets are widened before scaling so that byte
// positions do not overflow 32 bits.
void fetch_span(int bits, const std::uint8_t* row, std::int32_t x, int count, std::uint32_t* raw) {
  switch (bits) {
    case 8:
      for (int i = 0; i < count; ++i) raw[i] = row[x + i];
      return;
    case 16:
      for (int i = 0; i < count; ++i) raw[i] = load16(row + 2 * static_cast<std::ptrdiff_t>(x + i));
      return;
    case 24:
      for (int i = 0; i < count; ++i) raw[i] = load24(row + 3 * static_cast<std::ptrdiff_t>(x + i));
      return;
    case 32:
      std::memcpy(raw, row + 4 * static_cast<std::ptrdiff_t>(x),
                  4 * static_cast<std::size_t>(count));
      return;
    default:
      for (int i = 0; i < count; ++i) raw[i] = load_packed(row, x + i, bits);
      return;
  }
}

// Like fetch_span, but the columns may repeat, skip or run backwards, which is what scaled and
// mirrored copies need.
void fetch_gather(int bits, const std::uint8_t* row, const std::int32_t* xs, int count,
                  std::uint32_t* raw) {
  switch (bits) {
    case 8:
      for (int i = 0; i < count; ++i) raw[i] = row[xs[i]];
      return;
    case 16:
      for (int i = 0; i < count; ++i) raw[i] = load16(row + 2 * static_cast<std::ptrdiff_t>(xs[i]));
      return;
    case 24:
      for (int i = 0; i < count; ++i) raw[i] = load24(row + 3 * static_cast<std::ptrdiff_t>(xs[i]));
      return;
    case 32:
      for (int i = 0; i < count; ++i) raw[i] = load32(row + 4 * static_cast<std::ptrdiff_t>(xs[i]));
      return;
    default:
      for (int i = 0; i < count; ++i) raw[i] = load_packed(row, xs[i], bits);
      return;
  }
}

// Raw bits above the depth are discarded. Packed depths go through store_packed, so pixels sharing
// a byte with either end of the span are kept.
void store_span(int bits, std::uint8_t* row, std::int32_t x, int count, const std::uint32_t* raw) {
  switch (bits) {
    case 8:
      for (int i = 0; i < count; ++i) row[x + i] = static_cast<std::uint8_t>(raw[i]);
      return;
    case 16:
      for (int i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint16_t>(raw[i]);
        std::memcpy(row + 2 * static_cast<std::ptrdiff_t>(x + i), &v, 2);
      }
      return;
    case 24:
      for (int i = 0; i < count; ++i) {
        std::uint8_t* p = row + 3 * static_cast<std::ptrdiff_t>(x + i);
        p[0] = static_cast<std::uint8_t>(raw[i]);
        p[1] = static_cast<std::uint8_t>(raw[i] >> 8);
        p[2] = static_cast<std::uint8_t>(raw[i] >> 16);
      }
      return;
    case 32:
      std::memcpy(row + 4 * static_cast<std::ptrdiff_t>(x), raw,
                  4 * static_cast<std::size_t>(count));
      return;
    default:
      for (int i = 0; i < count; ++i) store_packed(row, x + i, bits, raw[i]);
      return;
  }
}

Decoder::Decoder(const Layout& layout) : layout_(layout) {
  if (layout.indexed) {
    // Entries past the palette stay zero, which is black, the same answer colour_of gives.
    for (std::uint32_t i = 0; i < layout.palette_size; ++i)
      palette_[i] = colour_of_entry(layout.palette[i]);
    return;
  }
  const Channel* channels[3] = {&layout.red, &layout.green, &layout.blue};
  for (int c = 0; c < 3; ++c) {
    const int width = channels[c]->width;
    // A 10-bit channel keeps 8 bits, drops 2 and fills 256 entries; a 5-bit one fills only 32.
    // Dropping low bits first keeps the tables small and matches the shift expand makes for wide
    // values.
    const int kept = width > 8 ? 8 : width;
    drop_[c] = width - kept;
    for (std::uint32_t v = 0; v < (1u << kept); ++v) expand_[c][v] = expand(v, kept);
  }
}

void Decoder::decode(const std::uint32_t* raw, int count, COLORREF* colours) const {
  if (layout_.indexed) {
    // The mask keeps the lookup inside the table whatever the raw value holds.
    for (int i = 0; i < count; ++i) colours[i] = palette_[raw[i] & 0xFF];
    return;
  }
  // Locals, so that the stores cannot make the compiler reload them.
  const std::uint32_t rm = layout_.red.mask, gm = layout_.green.mask, bm = layout_.blue.mask;
  // One shift both aligns the channel and drops its excess bits: mask 0x3FF00000 has shift 20 and
  // drop 2, so shifting by 22 leaves an 8-bit index.
  const int rs = layout_.red.shift + drop_[0];
  const int gs = layout_.green.shift + drop_[1];
  const int bs = layout_.blue.shift + drop_[2];
  const std::uint8_t* re = expand_[0].data();
  const std::uint8_t* ge = expand_[1].data();
  const std::uint8_t* be = expand_[2].data();
  for (int i = 0; i < count; ++i) {
    const std::uint32_t v = raw[i];
    const std::uint32_t red = re[(v & rm) >> rs];
    const std::uint32_t green = ge[(v & gm) >> gs];
    const std::uint32_t blue = be[(v & bm) >> bs];
    colours[i] = red | (green << 8) | (blue << 16);
  }
}

Encoder::Encoder(const Layout& layout) : layout_(layout) {
  // Indexed formats search the palette in encode instead, so their tables stay zero.
  if (layout.indexed) return;
  const Channel* channels[3] = {&layout.red, &layout.green, &layout.blue};
  for (int c = 0; c < 3; ++c) {
    for (std::uint32_t v = 0; v < 256; ++v) {
      // For 5-6-5 green, 0x80 narrows to 32 and is stored as 32 << 5 = 0x400, ready to be merged
      // with OR.
      place_[c][v] = narrow(static_cast<std::uint8_t>(v), channels[c]->width) << channels[c]->shift;
    }
  }
}

void Encoder::encode(const COLORREF* colours, int count, std::uint32_t* raw) const {
  if (layout_.indexed) {
    // Runs of one colour are common in pictures; search the palette once.
    COLORREF last = CLR_INVALID;
    std::uint32_t last_index = 0;
    for (int i = 0; i < count; ++i) {
      // CLR_INVALID has its top byte set, unlike the colours Decoder produces, so the first pixel
      // always triggers a search.
      if (colours[i] != last) {
        last = colours[i];
        last_index = nearest_index(layout_, last);
      }
      raw[i] = last_index;
    }
    return;
  }
  const std::uint32_t* pr = place_[0].data();
  const std::uint32_t* pg = place_[1].data();
  const std::uint32_t* pb = place_[2].data();
  for (int i = 0; i < count; ++i) {
    const COLORREF c = colours[i];
    raw[i] = pr[c & 0xFF] | pg[(c >> 8) & 0xFF] | pb[(c >> 16) & 0xFF];
  }
}

namespace {

bool masks_are(const Layout& l, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return l.red.mask == r && l.green.mask == g && l.blue.mask == b;
}

// Steps 3 and 4 pick entries 0 and 1 of the conversion pair. Another step falls back to placing
// one pixel at a time, with the pixel size taken from the type place_pixel returns.
template <class F>
void encode_fixed(const ByteEncodeFn (&by_step)[2], const std::uint8_t* source, int step, int count,
                  std::uint8_t* destination) {
  if (step == 3 || step == 4) return by_step[step - 3](source, count, destination);
  for (int i = 0; i < count; ++i, source += step) {
    const auto v = place_pixel<F>(source[2], source[1], source[0]);
    std::memcpy(destination + sizeof(v) * static_cast<std::size_t>(i), &v, sizeof(v));
  }
}

}  // namespace

void Encoder::encode_bytes(const std::uint8_t* source, int step, int count,
                           std::uint8_t* destination) const {
  const int bits = layout_.bits;
  // The display device's own formats: pixels of 3 or 4 bytes by the
  // conversions of the level in use.
  if (bits == 16 && masks_are(layout_, 0xF800, 0x07E0, 0x001F)) {
    return encode_fixed<To565>(conversions().to565, source, step, count, destination);
  }
  if (bits == 16 && masks_are(layout_, 0x7C00, 0x03E0, 0x001F)) {
    return encode_fixed<To555>(conversions().to555, source, step, count, destination);
  }
  if (bits == 32 && masks_are(layout_, 0xFF0000, 0x00FF00, 0x0000FF)) {
    return encode_fixed<To8888>(conversions().to8888, source, step, count, destination);
  }
  // The remaining masked formats, such as 24 bits or 32 bits with other channel positions, use the
  // tables.
  const std::uint32_t* pr = place_[0].data();
  const std::uint32_t* pg = place_[1].data();
  const std::uint32_t* pb = place_[2].data();
  const int bytes = bits / 8;
  for (int i = 0; i < count; ++i, source += step, destination += bytes) {
    const std::uint32_t v = pb[source[0]] | pg[source[1]] | pr[source[2]];
    std::uint8_t out[4];
    // The low bytes of v come first in memory, so copying just `bytes` of them writes one whole
    // pixel. Writing all four for a 24-bit pixel would run past the end of the row at its last
    // pixel.
    std::memcpy(out, &v, 4);
    std::memcpy(destination, out, static_cast<std::size_t>(bytes));
  }
}

}  // namespace platform::gdi::detail
