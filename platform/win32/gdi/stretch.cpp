// SPDX-License-Identifier: MIT
#include "stretch.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "objects.h"
#include "pixel_format.h"

namespace platform::gdi::detail {
namespace {

// Copies a rectangle between two device contexts' pixels, scaling, mirroring and converting the
// format as needed. BitBlt is a StretchBlt with equal extents; StretchBlt resolves the handles to
// Targets and hands them to stretch. There one Axis per direction maps destination coordinates
// back to source ones and clips them to both targets, and copy_rows walks the visible area using a
// Converter. Rows that need conversion pass through fixed stack buffers of kChunk pixels, so no
// heap memory is needed per row. When the two targets share memory, the source is copied first.
constexpr int kChunk = 256;

// One axis of the copy: which source coordinate a destination coordinate
// takes its pixel from. Destination pixel j of the rectangle (in the
// rectangle's own order) samples source pixel k at the centre of j.
struct Axis {
  std::int64_t dest_origin = 0;
  std::int64_t dest_length = 0;
  bool dest_reversed = false;
  std::int64_t source_origin = 0;
  std::int64_t source_length = 0;
  bool source_reversed = false;

  // A negative extent marks a reversed direction, and its length is the magnitude. Widening before
  // negating keeps the most negative int representable.
  Axis(int d_origin, int d_extent, int s_origin, int s_extent)
      : dest_origin(d_origin),
        dest_length(d_extent < 0 ? -static_cast<std::int64_t>(d_extent) : d_extent),
        dest_reversed(d_extent < 0),
        source_origin(s_origin),
        source_length(s_extent < 0 ? -static_cast<std::int64_t>(s_extent) : s_extent),
        source_reversed(s_extent < 0) {}

  // Together with last() this gives a half-open range in ascending order. Origin 10 with extent -4
  // covers 6 to 9, so first() is 6 and last() is 10.
  std::int64_t first() const { return dest_reversed ? dest_origin - dest_length : dest_origin; }
  std::int64_t last() const { return dest_reversed ? dest_origin : dest_origin + dest_length; }

  // 1:1 in the same direction: the source coordinate is d + offset().
  bool identity() const { return dest_length == source_length && dest_reversed == source_reversed; }
  // Holds when both directions are reversed too, because the two reversals cancel out.
  std::int64_t offset() const { return source_origin - dest_origin; }

  std::int64_t source_of(std::int64_t d) const {
    // In a reversed rectangle, pixel 0 is the one just below the origin: with origin 10 it is
    // coordinate 9.
    const std::int64_t j = dest_reversed ? dest_origin - 1 - d : d - dest_origin;
    // Integer form of (j + 0.5) * source_length / dest_length, rounded down. Shrinking 4 to 2
    // samples pixels 1 and 3; enlarging 2 to 4 samples 0, 0, 1, 1. For j inside the rectangle the
    // result stays below source_length. The destination length must not be zero, which stretch
    // rules out beforehand.
    const std::int64_t k = ((2 * j + 1) * source_length) / (2 * dest_length);
    return source_reversed ? source_origin - 1 - k : source_origin + k;
  }

  // The destination coordinates that lie in [0, dest_size) and sample
  // inside [0, source_size). The mapping is monotonic, so they are one run.
  void visible(std::int32_t dest_size, std::int32_t source_size, std::int64_t& from,
               std::int64_t& to) const {
    const std::int64_t lo = std::max<std::int64_t>(first(), 0);
    const std::int64_t hi = std::min<std::int64_t>(last(), dest_size);
    // An empty result is reported as from == to.
    from = to = lo;
    if (lo >= hi) return;
    if (identity()) {
      // Solves 0 <= d + offset() < source_size directly. With destination 0 to 10, offset 5 and a
      // source 8 wide, the run is 0 to 3.
      from = std::max(lo, -offset());
      to = std::min(hi, source_size - offset());
      if (from >= to) from = to = lo;
      return;
    }
    // Scaled axes are scanned rather than solved, which avoids inverting the rounding. The range
    // is already clipped, so the scan takes at most about dest_size steps.
    std::int64_t d = lo;
    while (d < hi && !inside(source_of(d), source_size)) ++d;
    from = d;
    while (d < hi && inside(source_of(d), source_size)) ++d;
    to = d;
  }

  static bool inside(std::int64_t s, std::int32_t size) { return s >= 0 && s < size; }
};

// Half-open address range, held as integers because the targets may belong to unrelated
// allocations.
struct MemoryRange {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
};

// Bytes that hold pixels, without stride padding: 12 pixels at 1 bit take 2.
std::size_t row_bytes(const Target& t) {
  return static_cast<std::size_t>((static_cast<std::int64_t>(t.width) * t.bit_count + 7) / 8);
}

MemoryRange range_of(const Target& t) {
  // With a negative stride the last row has the lowest address.
  const std::uint8_t* lowest = t.stride >= 0 ? t.top_row : row_at(t, t.height - 1);
  // The last row counts only its pixel bytes. Stride 8, height 3 and 5 bytes per row span 8 * 2 +
  // 5 = 21.
  const std::size_t span = static_cast<std::size_t>(t.stride >= 0 ? t.stride : -t.stride) *
                               static_cast<std::size_t>(t.height - 1) +
                           row_bytes(t);
  const auto begin = reinterpret_cast<std::uintptr_t>(lowest);
  return {begin, begin + span};
}

// Errs on the side of overlap: two targets side by side in one buffer share no pixel, yet their
// ranges intersect. That costs only an extra copy.
bool overlap(const Target& a, const Target& b) {
  const MemoryRange ra = range_of(a);
  const MemoryRange rb = range_of(b);
  return ra.begin < rb.end && rb.begin < ra.end;
}

// Moves one chunk of raw pixels from the source format to the destination's.
class Converter {
 public:
  Converter(const Layout& source, const Layout& destination)
      : same_(same_format(source, destination)),
        bytes_(!same_ && has_byte_channels(source) && !destination.indexed),
        step_(source.bits / 8),
        decoder_(source),
        encoder_(destination) {}
  bool same() const { return same_; }
  // Byte-channel sources into masked formats skip the raw source values.
  bool from_bytes() const { return bytes_; }
  // Valid only when from_bytes() is true; step_ is 0 for sources with less than 8 bits.
  void convert_bytes(const std::uint8_t* row, std::int64_t x, int count,
                     std::uint8_t* destination) const {
    encoder_.encode_bytes(row + x * step_, step_, count, destination);
  }
  // Works in place and takes at most kChunk pixels, the size of the intermediate buffer.
  void convert(std::uint32_t* raw, int count) const {
    if (same_) return;
    std::array<COLORREF, kChunk> colours;
    decoder_.decode(raw, count, colours.data());
    encoder_.encode(colours.data(), count, raw);
  }

 private:
  // Must stay declared before bytes_, whose initialiser reads it.
  bool same_;
  bool bytes_;
  int step_;
  Decoder decoder_;
  Encoder encoder_;
};

void copy_rows(const Target& dst, const Target& src, const Axis& ax, const Axis& ay,
               std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1) {
  // Built once for the whole copy, since filling the lookup tables for each row would be costly.
  const Converter converter(layout_of(src), layout_of(dst));
  const int src_bits = src.bit_count;
  const int dst_bits = dst.bit_count;
  // Depths below 8 bits are excluded because a run may start or end in the middle of a byte.
  const bool byte_copy = converter.same() && ax.identity() && dst_bits % 8 == 0;
  const std::size_t pixel_bytes = static_cast<std::size_t>(dst_bits / 8);
  std::array<std::uint32_t, kChunk> raw;
  std::array<std::int32_t, kChunk> xs;

  for (std::int64_t y = y0; y < y1; ++y) {
    // Rows repeat or are skipped here when the height is scaled. The y range was clipped, so the
    // result lies within the source.
    const std::uint8_t* src_row = row_at(src, static_cast<std::int32_t>(ay.source_of(y)));
    std::uint8_t* dst_row = row_at(dst, static_cast<std::int32_t>(y));
    if (byte_copy) {
      // memcpy needs separate ranges, which stretch guarantees by passing a snapshot when the
      // targets overlap.
      std::memcpy(dst_row + static_cast<std::size_t>(x0) * pixel_bytes,
                  src_row + static_cast<std::size_t>(x0 + ax.offset()) * pixel_bytes,
                  static_cast<std::size_t>(x1 - x0) * pixel_bytes);
      continue;
    }
    for (std::int64_t x = x0; x < x1; x += kChunk) {
      const int count = static_cast<int>(std::min<std::int64_t>(kChunk, x1 - x));
      // One step replaces fetch, convert and store. It needs consecutive source pixels, so scaled
      // or mirrored rows take the gather path below.
      if (ax.identity() && converter.from_bytes()) {
        converter.convert_bytes(src_row, x + ax.offset(), count, dst_row + x * (dst_bits / 8));
        continue;
      }
      if (ax.identity()) {
        fetch_span(src_bits, src_row, static_cast<std::int32_t>(x + ax.offset()), count,
                   raw.data());
      } else {
        for (int i = 0; i < count; ++i)
          xs[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(ax.source_of(x + i));
        fetch_gather(src_bits, src_row, xs.data(), count, raw.data());
      }
      converter.convert(raw.data(), count);
      store_span(dst_bits, dst_row, static_cast<std::int32_t>(x), count, raw.data());
    }
  }
}

}  // namespace

void stretch(const Target& destination, int x, int y, int width, int height, const Target& source,
             int source_x, int source_y, int source_width, int source_height) {
  // A zero extent would leave nothing to copy and make source_of divide by zero.
  if (width == 0 || height == 0 || source_width == 0 || source_height == 0) return;
  const Axis ax(x, width, source_x, source_width);
  const Axis ay(y, height, source_y, source_height);
  std::int64_t x0, x1, y0, y1;
  ax.visible(destination.width, source.width, x0, x1);
  ay.visible(destination.height, source.height, y0, y1);
  if (x0 >= x1 || y0 >= y1) return;

  if (!overlap(destination, source)) {
    copy_rows(destination, source, ax, ay, x0, x1, y0, y1);
    return;
  }
  // Source and destination share memory: read from a copy, so that no
  // pixel is read after it has been written.
  const std::size_t bytes = row_bytes(source);
  std::vector<std::uint8_t> copy(bytes * static_cast<std::size_t>(source.height));
  for (std::int32_t row = 0; row < source.height; ++row) {
    std::memcpy(copy.data() + bytes * static_cast<std::size_t>(row), row_at(source, row), bytes);
  }
  // Keeps the format and palette pointer of the source, but its rows are tightly packed and run
  // top-down whatever the original stride was.
  Target snapshot = source;
  snapshot.top_row = copy.data();
  snapshot.stride = static_cast<std::ptrdiff_t>(bytes);
  copy_rows(destination, snapshot, ax, ay, x0, x1, y0, y1);
}

}  // namespace platform::gdi::detail

using namespace platform::gdi::detail;

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  // Only plain copies; every stretching mode samples the nearest pixel.
  if (rop != SRCCOPY) return FALSE;
  const platform::gdi::Target* destination = target_of(hdcDest);
  const platform::gdi::Target* source = target_of(hdcSrc);
  if (destination == nullptr || source == nullptr) return FALSE;
  // An empty source has no pixel to stretch; an empty destination takes none.
  if (wSrc == 0 || hSrc == 0) return FALSE;
  // A rectangle clipped away completely, or an empty destination, copies nothing and still returns
  // TRUE.
  stretch(*destination, xDest, yDest, wDest, hDest, *source, xSrc, ySrc, wSrc, hSrc);
  return TRUE;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  // An empty rectangle copies nothing and is no error.
  if (cx == 0 || cy == 0) {
    return rop == SRCCOPY && target_of(hdc) != nullptr && target_of(hdcSrc) != nullptr ? TRUE
                                                                                       : FALSE;
  }
  // Equal extents give both axes the same length and direction, so the copy is 1:1 even when cx or
  // cy is negative.
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}
