// SPDX-License-Identifier: MIT
#include "pixel_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform::gdi::detail {
namespace {

// Converts pixels between their stored form and COLORREF for depths of 1 to 32 bits. layout_of
// reduces a Target, which should have passed is_valid, to a Layout of channels or palette. Pixels
// are then fetched as raw values, turned into colours by Decoder, back into raw values by Encoder,
// and stored; colour_of and raw_of do the same for one value. Encoder::encode_bytes is a shortcut
// from blue, green, red bytes straight to destination memory, with AVX2 versions for 16-bit words.
// Which version runs is one process-wide setting, chosen at first use and changed by
// set_conversion_level.
static_assert(std::endian::native == std::endian::little, "pixels are stored little-endian");

constexpr std::uint32_t kDefault16[3] = {0x7C00, 0x03E0, 0x001F};
constexpr std::uint32_t kDefault32[3] = {0xFF0000, 0x00FF00, 0x0000FF};

// A channel value of `width` bits as 8 bits: bits replicated downwards, so
// that full intensity stays 255 and encoding gives the same value back.
std::uint8_t expand(std::uint32_t value, int width) {
  // Wide channels keep their top 8 bits: a 10-bit value is shifted down by 2.
  if (width >= 8) return static_cast<std::uint8_t>(value >> (width - 8));
  std::uint32_t acc = value;
  int bits = width;
  // For 5 bits, 16 (10000) becomes 1000010000 and, shifted down by 2, 132; 31 becomes 255. The
  // width must be at least 1, because the loop advances by it; is_valid refuses masks that would
  // give a width of 0.
  while (bits < 8) {
    acc = (acc << width) | value;
    bits += width;
  }
  return static_cast<std::uint8_t>(acc >> (bits - 8));
}

// An 8-bit channel as `width` bits: truncated when narrower, replicated
// when wider.
std::uint32_t narrow(std::uint8_t value, int width) {
  // Dropping the low bits undoes expand: 132 >> 3 is 16 again. A width of 0 gives 0.
  if (width <= 8) return static_cast<std::uint32_t>(value) >> (8 - width);
  std::uint64_t acc = value;
  int bits = 8;
  // For 10 bits, 0x80 becomes 0x8080 and, shifted down by 6, 0x202; 0xFF becomes 0x3FF, so full
  // intensity stays full.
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

COLORREF colour_of_entry(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// Smallest sum of squared channel differences wins. The comparison is strict, so of equally near
// entries the lowest index is taken, and an exact match ends the search. An empty palette gives 0.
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
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return best;
}

// Copied with memcpy because a pixel's address need not be aligned for the wider type.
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

// Reads exactly three bytes; a 4-byte load could run past the end of the last row.
std::uint32_t load24(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16);
}

// Sub-byte pixels: most significant first within each byte.
std::uint32_t load_packed(const std::uint8_t* row, std::int32_t x, int bits) {
  const int per_byte = 8 / bits;
  // One bit per pixel at x = 10: byte 1, position 2 within it, shift 8 - 3 = 5. x must not be
  // negative, or the remainder would be negative too.
  const int shift = 8 - bits * (x % per_byte + 1);
  return (static_cast<std::uint32_t>(row[x / per_byte]) >> shift) & ((1u << bits) - 1);
}

void store_packed(std::uint8_t* row, std::int32_t x, int bits, std::uint32_t raw) {
  const int per_byte = 8 / bits;
  const int shift = 8 - bits * (x % per_byte + 1);
  // Neighbouring pixels share the byte, so just this pixel's bits are cleared and set. Bits of
  // `raw` beyond the depth are masked off and cannot spill into them.
  const std::uint32_t mask = ((1u << bits) - 1) << shift;
  std::uint8_t& byte = row[x / per_byte];
  byte = static_cast<std::uint8_t>((byte & ~mask) | ((raw << shift) & mask));
}

}  // namespace

// Splits a mask into shift and width: 0x07E0 gives shift 5 and width 6. An empty mask, or one with
// gaps such as 0x0F0F, gives an empty channel, whose width of 0 is what is_valid tests for.
Channel channel_of(std::uint32_t mask) {
  if (mask == 0) return {};
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask);
  // Contiguous: shifting down leaves a run of ones starting at bit 0.
  const std::uint64_t run = (std::uint64_t{1} << width) - 1;
  if ((static_cast<std::uint64_t>(mask) >> shift) != run) return {};
  return {mask, shift, width};
}

bool is_valid(const Target& target) {
  if (target.top_row == nullptr || target.width <= 0 || target.height <= 0) return false;
  if (!known_depth(target.bit_count)) return false;
  // Widened before multiplying, so a large width cannot overflow.
  const std::int64_t row_bytes = (static_cast<std::int64_t>(target.width) * target.bit_count + 7) / 8;
  // A negative stride is allowed and is judged by its size. Widening first keeps the negation
  // defined even for the smallest 32-bit value.
  const std::int64_t stride = target.stride < 0 ? -static_cast<std::int64_t>(target.stride) : target.stride;
  if (stride < row_bytes) return false;
  if (is_indexed(target.bit_count)) return target.palette != nullptr && target.palette_size > 0;
  if (target.bit_count == 16 || target.bit_count == 32) {
    const std::uint32_t masks[3] = {target.red_mask, target.green_mask, target.blue_mask};
    // No masks at all means the depth's defaults, which layout_of fills in. If one mask is given,
    // all three must be usable.
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) return true;
    for (std::uint32_t mask : masks) {
      if (channel_of(mask).width == 0) return false;
      if (target.bit_count == 16 && (mask >> 16) != 0) return false;
    }
    // Encoding ORs the channels together, so overlapping masks would mix them.
    if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2])) return false;
  }
  return true;
}

// Expects a target that is_valid accepts. For indexed depths the layout borrows the target's
// palette instead of copying it, so the palette must outlive the layout.
Layout layout_of(const Target& target) {
  Layout layout;
  layout.bits = target.bit_count;
  layout.indexed = is_indexed(target.bit_count);
  if (layout.indexed) {
    layout.palette = target.palette;
    const std::uint32_t entries = 1u << target.bit_count;
    // Entries that no index of this depth can reach are left out: a 4-bit target with 256 colours
    // counts 16.
    layout.palette_size = target.palette_size < entries ? target.palette_size : entries;
    return layout;
  }
  const std::uint32_t* masks = target.bit_count == 16 ? kDefault16 : kDefault32;
  // 24-bit pixels use the fixed byte order, whatever masks the target carries.
  const bool own = target.bit_count != 24 &&
                   (target.red_mask != 0 || target.green_mask != 0 || target.blue_mask != 0);
  layout.red = channel_of(own ? target.red_mask : masks[0]);
  layout.green = channel_of(own ? target.green_mask : masks[1]);
  layout.blue = channel_of(own ? target.blue_mask : masks[2]);
  return layout;
}

// True when a raw value means the same colour in both layouts. Since layout_of has filled in the
// defaults, a target without masks matches one that spells them out.
bool same_format(const Layout& a, const Layout& b) {
  if (a.bits != b.bits || a.indexed != b.indexed) return false;
  if (!a.indexed) {
    return a.red.mask == b.red.mask && a.green.mask == b.green.mask && a.blue.mask == b.blue.mask;
  }
  if (a.palette_size != b.palette_size) return false;
  for (std::uint32_t i = 0; i < a.palette_size; ++i) {
    // Compared as colours, so the reserved byte of a palette entry does not count.
    if (colour_of_entry(a.palette[i]) != colour_of_entry(b.palette[i])) return false;
  }
  return true;
}

// With little-endian storage these masks put blue, green and red in bytes 0, 1 and 2, which is the
// order encode_bytes reads from its source.
bool has_byte_channels(const Layout& layout) {
  return (layout.bits == 24 || layout.bits == 32) && layout.red.mask == 0xFF0000 &&
         layout.green.mask == 0x00FF00 && layout.blue.mask == 0x0000FF;
}

// A span of one pixel, so single reads and rows share the same code for every depth. Coordinates
// are not checked here.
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
  // Masks and shifts the channel down to bit 0 before expanding: in 5-6-5 the raw value 0xF800
  // gives red 31, which becomes 255.
  const auto channel = [raw](const Channel& c) { return expand((raw & c.mask) >> c.shift, c.width); };
  return RGB(channel(layout.red), channel(layout.green), channel(layout.blue));
}

// For indexed layouts this searches the palette on every call; Encoder::encode spares runs of one
// colour that search.
std::uint32_t raw_of(const Layout& layout, COLORREF colour) {
  if (layout.indexed) return nearest_index(layout, colour);
  const auto place = [](std::uint8_t value, const Channel& c) { return narrow(value, c.width) << c.shift; };
  return place(GetRValue(colour), layout.red) | place(GetGValue(colour), layout.green) |
         place(GetBValue(colour), layout.blue);
}

// Raw values come out zero-extended to 32 bits, whatever the depth. `count` must not be negative:
// the 32-bit case converts it to an unsigned size.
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
      std::memcpy(raw, row + 4 * static_cast<std::ptrdiff_t>(x), 4 * static_cast<std::size_t>(count));
      return;
    default:
      for (int i = 0; i < count; ++i) raw[i] = load_packed(row, x + i, bits);
      return;
  }
}

// Like fetch_span, but with a column given for each pixel. Columns may repeat or skip: xs of 0, 0,
// 1, 1 doubles two pixels. None of them is checked against the row.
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
      // Three single bytes, because a 4-byte store would overwrite the first byte of the next
      // pixel.
      for (int i = 0; i < count; ++i) {
        std::uint8_t* p = row + 3 * static_cast<std::ptrdiff_t>(x + i);
        p[0] = static_cast<std::uint8_t>(raw[i]);
        p[1] = static_cast<std::uint8_t>(raw[i] >> 8);
        p[2] = static_cast<std::uint8_t>(raw[i] >> 16);
      }
      return;
    case 32:
      std::memcpy(row + 4 * static_cast<std::ptrdiff_t>(x), raw, 4 * static_cast<std::size_t>(count));
      return;
    default:
      for (int i = 0; i < count; ++i) store_packed(row, x + i, bits, raw[i]);
      return;
  }
}

// Works out every channel value once, so that decode needs table lookups instead of the loop in
// expand. Palette colours are copied in here.
Decoder::Decoder(const Layout& layout) : layout_(layout) {
  if (layout.indexed) {
    for (std::uint32_t i = 0; i < layout.palette_size; ++i) palette_[i] = colour_of_entry(layout.palette[i]);
    return;
  }
  const Channel* channels[3] = {&layout.red, &layout.green, &layout.blue};
  for (int c = 0; c < 3; ++c) {
    const int width = channels[c]->width;
    const int kept = width > 8 ? 8 : width;
    // A channel wider than 8 bits loses its low bits before the lookup, which keeps its table at
    // 256 entries. A 10-bit channel drops 2, so at shift 20 decode shifts by 22.
    drop_[c] = width - kept;
    for (std::uint32_t v = 0; v < (1u << kept); ++v) expand_[c][v] = expand(v, kept);
  }
}

void Decoder::decode(const std::uint32_t* raw, int count, COLORREF* colours) const {
  if (layout_.indexed) {
    // The mask keeps the lookup within 0 to 255 whatever the raw value holds.
    for (int i = 0; i < count; ++i) colours[i] = palette_[raw[i] & 0xFF];
    return;
  }
  // Locals, so that the stores cannot make the compiler reload them.
  const std::uint32_t rm = layout_.red.mask, gm = layout_.green.mask, bm = layout_.blue.mask;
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
  // The nearest palette entry depends on all three channels together, so there are no per-channel
  // tables to fill; encode searches instead.
  if (layout.indexed) return;
  const Channel* channels[3] = {&layout.red, &layout.green, &layout.blue};
  for (int c = 0; c < 3; ++c) {
    for (std::uint32_t v = 0; v < 256; ++v) {
      // Entries are already shifted into place, so encoding a pixel is three lookups and two ORs.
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

// One 8-bit channel moved into place: its kept top bits masked, then one
// shift, all on full registers.
template <int kDrop, int kShift>
constexpr std::uint32_t place_channel(std::uint32_t value) {
  // For 5-6-5 red (drop 3, shift 11), 0xFF is masked to 0xF8 and moved up by 8 to 0xF800. Blue
  // (drop 3, shift 0) moves down by 3 to 0x1F.
  constexpr std::uint32_t kKept = (0xFFu >> kDrop) << kDrop;
  if constexpr (kShift >= kDrop) {
    return (value & kKept) << (kShift - kDrop);
  } else {
    return (value & kKept) >> (kDrop - kShift);
  }
}

// Byte channels into one fixed masked format, shifts and step known at
// compile time, so that the compiler turns it into a vector loop.
template <int kRedDrop, int kRedShift, int kGreenDrop, int kGreenShift, int kBlueDrop, int kBlueShift,
          class Word, int kStep>
[[gnu::always_inline]] inline void encode_fixed_step(const std::uint8_t* source, int count,
                                                     std::uint8_t* destination) {
  // The source has blue, green, red in that order. With a step of 4 the fourth byte is skipped,
  // and in a 32-bit word the top byte is written as 0.
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* pixel = source + kStep * static_cast<std::size_t>(i);
    const std::uint32_t blue = pixel[0];
    const std::uint32_t green = pixel[1];
    const std::uint32_t red = pixel[2];
    const auto v = static_cast<Word>(place_channel<kRedDrop, kRedShift>(red) |
                                     place_channel<kGreenDrop, kGreenShift>(green) |
                                     place_channel<kBlueDrop, kBlueShift>(blue));
    std::memcpy(destination + sizeof(Word) * static_cast<std::size_t>(i), &v, sizeof(Word));
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Tells encode_fixed_chosen that the AVX2 functions exist. On other processors just the plain loop
// is built.
#define QV_GDI_AVX2 1
// A channel byte at bit `kAt` of a 32-bit lane, in place in the word.
template <int kAt, int kDrop, int kShift>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i place_lane(__m256i v) {
  // The kept bits start at kAt + kDrop and have to land at kShift, by a right shift. For 5-6-5 red
  // that is 16 + 3 - 11 = 8, then a mask of 0x1F << 11 = 0xF800.
  static_assert(kAt + kDrop >= kShift, "16-bit words take channels from above");
  return _mm256_and_si256(_mm256_srli_epi32(v, kAt + kDrop - kShift),
                          _mm256_set1_epi32(static_cast<int>((0xFFu >> kDrop) << kShift)));
}

// Eight pixels of `kStep` bytes at `source` as 32-bit lanes of blue, green,
// red (and whatever the fourth byte holds). A 24-bit group reads 4 bytes
// past its 24.
template <int kStep>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i load8(const std::uint8_t* source) {
  if constexpr (kStep == 4) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
  } else {
    // Two overlapping 16-byte loads, at bytes 0 and 12, because the shuffle below cannot move
    // bytes between 128-bit halves. Each half thus starts with its own four pixels; the second
    // load ends at byte 28.
    const __m256i both = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 12)), 1);
    // Spreads 3-byte pixels to 4 bytes; an index of -1 writes a zero.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    return _mm256_shuffle_epi8(both, spread);
  }
}

template <int kRedDrop, int kRedShift, int kGreenDrop, int kGreenShift, int kBlueDrop, int kBlueShift>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i word_lanes(__m256i v) {
  // Each lane ends up no larger than 0xFFFF, so the unsigned packing in encode_fixed_step_avx2
  // does not saturate and change a pixel.
  return _mm256_or_si256(_mm256_or_si256(place_lane<16, kRedDrop, kRedShift>(v),
                                         place_lane<8, kGreenDrop, kGreenShift>(v)),
                         place_lane<0, kBlueDrop, kBlueShift>(v));
}

// Byte-channel pixels into 16-bit words, sixteen at a time, with AVX2 byte
// shuffles; the rest of the row (and 32-bit words) by the plain loop built
// for AVX2. Only these functions carry the wider target.
template <int kRedDrop, int kRedShift, int kGreenDrop, int kGreenShift, int kBlueDrop, int kBlueShift,
          class Word, int kStep>
__attribute__((target("avx2"))) void encode_fixed_step_avx2(const std::uint8_t* source, int count,
                                                            std::uint8_t* destination) {
  int i = 0;
  if constexpr (sizeof(Word) == 2) {
    // Sixteen pixels read 16 * kStep bytes, and 24-bit groups 4 more.
    constexpr int kReach = kStep == 3 ? 18 : 16;
    // For 24-bit pixels the second group of eight reads up to byte 24 + 28 = 52. Seventeen pixels
    // are 51 bytes, one too few, so 18 must remain. A row of 33 then does 16 here and 17 in the
    // plain loop; with 4-byte pixels it does 32 and 1.
    for (; i + kReach <= count; i += 16) {
      const std::uint8_t* at = source + static_cast<std::size_t>(kStep) * static_cast<std::size_t>(i);
      const __m256i low =
          word_lanes<kRedDrop, kRedShift, kGreenDrop, kGreenShift, kBlueDrop, kBlueShift>(load8<kStep>(at));
      const __m256i high = word_lanes<kRedDrop, kRedShift, kGreenDrop, kGreenShift, kBlueDrop, kBlueShift>(
          load8<kStep>(at + 8 * kStep));
      // Packing works within 128-bit halves; the permute puts the pixels back in order.
      const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + 2 * static_cast<std::size_t>(i)), packed);
    }
  }
  // Takes over where the vector loop stopped. For 32-bit words `i` is still 0 and this does the
  // whole row.
  encode_fixed_step<kRedDrop, kRedShift, kGreenDrop, kGreenShift, kBlueDrop, kBlueShift, Word, kStep>(
      source + static_cast<std::size_t>(kStep) * static_cast<std::size_t>(i), count - i,
      destination + sizeof(Word) * static_cast<std::size_t>(i));
}

bool cpu_has_avx2() {
  // Asked once and remembered, since the answer does not change while the program runs.
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
}
#else
bool cpu_has_avx2() { return false; }
#endif

ConversionLevel& level_in_use() {
  // Returned by reference, so set_conversion_level writes the same variable that
  // encode_fixed_chosen reads.
  static ConversionLevel level = cpu_has_avx2() ? ConversionLevel::Avx2 : ConversionLevel::Baseline;
  return level;
}

template <int kRedDrop, int kRedShift, int kGreenDrop, int kGreenShift, int kBlueDrop, int kBlueShift,
          class Word, int kStep>
void encode_fixed_chosen(const std::uint8_t* source, int count, std::uint8_t* destination) {
#if defined(QV_GDI_AVX2)
  // Running AVX2 code on a processor without it would end the program. The level can be Avx2 only
  // when the processor has it, as both its first value and set_conversion_level depend on
  // cpu_has_avx2.
  if (level_in_use() == ConversionLevel::Avx2) {
    return encode_fixed_step_avx2<kRedDrop, kRedShift, kGreenDrop, kGreenShift, kBlueDrop, kBlueShift, Word,
                                  kStep>(source, count, destination);
  }
#endif
  encode_fixed_step<kRedDrop, kRedShift, kGreenDrop, kGreenShift, kBlueDrop, kBlueShift, Word, kStep>(
      source, count, destination);
}

template <int kRedDrop, int kRedShift, int kGreenDrop, int kGreenShift, int kBlueDrop, int kBlueShift,
          class Word>
void encode_fixed(const std::uint8_t* source, int step, int count, std::uint8_t* destination) {
  // Turns the two common pixel sizes into compile-time constants, which the fast loops need. Other
  // steps use the loop at the end, which gives the same words more slowly.
  if (step == 3) {
    return encode_fixed_chosen<kRedDrop, kRedShift, kGreenDrop, kGreenShift, kBlueDrop, kBlueShift, Word, 3>(
        source, count, destination);
  }
  if (step == 4) {
    return encode_fixed_chosen<kRedDrop, kRedShift, kGreenDrop, kGreenShift, kBlueDrop, kBlueShift, Word, 4>(
        source, count, destination);
  }
  for (int i = 0; i < count; ++i, source += step) {
    const auto v = static_cast<Word>(place_channel<kRedDrop, kRedShift>(source[2]) |
                                     place_channel<kGreenDrop, kGreenShift>(source[1]) |
                                     place_channel<kBlueDrop, kBlueShift>(source[0]));
    std::memcpy(destination + sizeof(Word) * static_cast<std::size_t>(i), &v, sizeof(Word));
  }
}

// Masks alone are enough to compare, since channel_of derives shift and width from them.
bool masks_are(const Layout& l, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return l.red.mask == r && l.green.mask == g && l.blue.mask == b;
}

}  // namespace

// False leaves the level as it was. Both levels write the same bytes, so a change affects speed
// and not the picture.
bool set_conversion_level(ConversionLevel level) {
  if (level == ConversionLevel::Avx2 && !cpu_has_avx2()) return false;
  level_in_use() = level;
  return true;
}

// What the processor can do, not what is in use: it still says Avx2 after the level was set to
// Baseline.
ConversionLevel best_conversion_level() {
  return cpu_has_avx2() ? ConversionLevel::Avx2 : ConversionLevel::Baseline;
}

// Writes pixels straight to `destination`, without raw values in between. The layout must have 16,
// 24 or 32 bits: an indexed one has no tables to place its channels. `step` is the distance
// between source pixels in bytes, at least 3.
void Encoder::encode_bytes(const std::uint8_t* source, int step, int count,
                           std::uint8_t* destination) const {
  const int bits = layout_.bits;
  // The display device's own formats.
  if (bits == 16 && masks_are(layout_, 0xF800, 0x07E0, 0x001F)) {
    // The numbers are pairs of dropped bits and shift for red, green and blue: red loses 3 bits
    // and sits at 11, green loses 2 and sits at 5, blue loses 3 and sits at 0.
    return encode_fixed<3, 11, 2, 5, 3, 0, std::uint16_t>(source, step, count, destination);
  }
  if (bits == 16 && masks_are(layout_, 0x7C00, 0x03E0, 0x001F)) {
    return encode_fixed<3, 10, 3, 5, 3, 0, std::uint16_t>(source, step, count, destination);
  }
  if (bits == 32 && masks_are(layout_, 0xFF0000, 0x00FF00, 0x0000FF)) {
    // Nothing is dropped, so this copies the three channels and sets the fourth byte to 0.
    return encode_fixed<0, 16, 0, 8, 0, 0, std::uint32_t>(source, step, count, destination);
  }
  // Any other masks, and 24-bit output, go through the tables.
  const std::uint32_t* pr = place_[0].data();
  const std::uint32_t* pg = place_[1].data();
  const std::uint32_t* pb = place_[2].data();
  const int bytes = bits / 8;
  for (int i = 0; i < count; ++i, source += step, destination += bytes) {
    const std::uint32_t v = pb[source[0]] | pg[source[1]] | pr[source[2]];
    std::uint8_t out[4];
    std::memcpy(out, &v, 4);
    // The low bytes come first, so the first `bytes` of them are the whole pixel: a 24-bit
    // 0x123456 is written as 56 34 12 and the pixel after it is left alone.
    std::memcpy(destination, out, static_cast<std::size_t>(bytes));
  }
}

}  // namespace platform::gdi::detail
