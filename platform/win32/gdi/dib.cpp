// SPDX-License-Identifier: MIT
// CreateDIBSection and GetObjectA.
#include "dib.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "objects.h"
#include "pixel_format.h"

namespace platform::gdi::detail {
namespace {

// The size of BITMAP on 32-bit Windows: the whole record on a 32-bit target
// (the browser's), every field but the bits pointer on a 64-bit one.
constexpr int kDocumentedBitmapSize = 24;
// GetObjectA copies this many bytes for callers whose buffer ends before the pointer, so the
// fields ahead of bmBits must fill exactly 24 bytes.
static_assert(sizeof(BITMAP) == kDocumentedBitmapSize ||
              offsetof(BITMAP, bmBits) == kDocumentedBitmapSize);

// Each mask must yield a channel, stay within the low word of a 16-bit pixel and share no bit with
// the others: 0xF800, 0x07E0 and 0x001F are disjoint, while 0x0FE0 would collide with 0xF800 at
// bit 11.
bool masks_sound(std::uint16_t bit_count, const std::array<std::uint32_t, 3>& masks) {
  for (std::uint32_t mask : masks) {
    if (channel_of(mask).width == 0) return false;
    if (bit_count == 16 && (mask >> 16) != 0) return false;
  }
  return (masks[0] & masks[1]) == 0 && (masks[0] & masks[2]) == 0 && (masks[1] & masks[2]) == 0;
}

// Asked by CreateDIBSection before it reads past the header, and again by make_dib_section, which
// the image loader calls directly.
bool depth_allowed(std::uint16_t bit_count, std::uint32_t compression) {
  if (compression == BI_RGB) {
    return bit_count == 1 || bit_count == 4 || bit_count == 8 || bit_count == 16 ||
           bit_count == 24 || bit_count == 32;
  }
  return compression == BI_BITFIELDS && (bit_count == 16 || bit_count == 32);
}

}  // namespace

std::uint32_t dib_stride(std::int32_t width, std::uint16_t bit_count) {
  if (width <= 0) return 0;
  // The product is taken in 64 bits so that it cannot wrap. Three pixels of 24 bits are 72 bits,
  // (72 + 31) / 32 = 3 DWORDs, so 12 bytes.
  const std::uint64_t bits = static_cast<std::uint64_t>(width) * bit_count;
  const std::uint64_t stride = (bits + 31) / 32 * 4;
  return stride > 0xFFFFFFFFull ? 0 : static_cast<std::uint32_t>(stride);
}

// The request is checked in full before memory is allocated, and the handle is made last, so a
// refusal leaves nothing behind and `*bits` null.
HBITMAP make_dib_section(const DibRequest& request, void** bits,
                         std::vector<std::uint8_t>* memory) {
  if (bits != nullptr) *bits = nullptr;
  if (!depth_allowed(request.bit_count, request.compression)) return nullptr;
  // The most negative height has no positive counterpart.
  if (request.width <= 0 || request.height == 0 || request.height == INT32_MIN) return nullptr;
  const std::int32_t rows = request.height < 0 ? -request.height : request.height;
  const std::uint32_t stride = dib_stride(request.width, request.bit_count);
  if (stride == 0) return nullptr;
  // A 32-bit stride times a 31-bit row count fits in 64 bits, so the limit is tested on the true
  // size.
  const std::uint64_t bytes = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(rows);
  if (bytes > kMaxDibBytes) return nullptr;

  // BI_RGB takes the depth's default masks, 5-5-5 for 16 bits; BI_BITFIELDS replaces them with the
  // caller's once they pass masks_sound.
  std::array<std::uint32_t, 3> masks{};
  if (request.bit_count == 16) masks = {0x7C00, 0x03E0, 0x001F};
  if (request.bit_count == 24 || request.bit_count == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF};
  if (request.compression == BI_BITFIELDS) {
    if (!masks_sound(request.bit_count, request.masks)) return nullptr;
    masks = request.masks;
  }

  Bitmap bitmap;
  try {
    // The size must match exactly. Otherwise the caller's vector is left alone and the section
    // starts zero-filled, without an error.
    if (memory != nullptr && memory->size() == bytes) {
      bitmap.bits = std::move(*memory);
    } else {
      bitmap.bits.assign(static_cast<std::size_t>(bytes), 0);
    }
    if (request.bit_count <= 8) {
      // Entries past the ones given are black, as an all-zero table is.
      bitmap.palette.assign(std::size_t{1} << request.bit_count, RGBQUAD{0, 0, 0, 0});
      const std::size_t given = request.palette.size() < bitmap.palette.size()
                                    ? request.palette.size()
                                    : bitmap.palette.size();
      for (std::size_t i = 0; i < given; ++i) {
        bitmap.palette[i] = request.palette[i];
        bitmap.palette[i].rgbReserved = 0;
      }
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }

  // This address outlives the move into add_bitmap because moving a vector keeps its buffer.
  // Copying the Bitmap instead would leave top_row pointing into the old one.
  std::uint8_t* pixels = bitmap.bits.data();
  Target& target = bitmap.target;
  target.width = request.width;
  target.height = rows;
  target.bit_count = request.bit_count;
  if (request.height < 0) {
    target.top_row = pixels;
    target.stride = static_cast<std::ptrdiff_t>(stride);
  } else {
    // Bottom-up: the top row is last in memory and the stride is negative. With 3 rows of 12
    // bytes, top_row is pixels + 24 and two steps of -12 reach pixels + 0.
    target.top_row = pixels + static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows - 1);
    target.stride = -static_cast<std::ptrdiff_t>(stride);
  }
  if (request.bit_count == 16 || request.bit_count == 32) {
    target.red_mask = masks[0];
    target.green_mask = masks[1];
    target.blue_mask = masks[2];
  }
  target.palette_size = static_cast<std::uint32_t>(bitmap.palette.size());

  // The header keeps the sign of the requested height, while target.height is the plain row count.
  BITMAPINFOHEADER& header = bitmap.header;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = request.width;
  header.biHeight = request.height;
  header.biPlanes = 1;
  header.biBitCount = request.bit_count;
  header.biCompression = request.compression;
  header.biSizeImage = static_cast<DWORD>(bytes);
  // Counts the entries given, not the entries stored: 16 given at 8 bits reports 16 although the
  // table has 256, and 300 given is cut to 256 below.
  header.biClrUsed = static_cast<DWORD>(request.bit_count <= 8 ? request.palette.size() : 0);
  if (header.biClrUsed > bitmap.palette.size())
    header.biClrUsed = static_cast<DWORD>(bitmap.palette.size());
  // Filled for BI_RGB as well, with the default masks.
  if (request.bit_count > 8 && request.bit_count != 24)
    bitmap.bitfields = {masks[0], masks[1], masks[2]};

  HBITMAP handle = add_bitmap(std::move(bitmap));
  // Looked up through the handle, since `bitmap` has been moved from by now.
  if (handle != nullptr && bits != nullptr) *bits = find_bitmap(handle)->bits.data();
  return handle;
}

}  // namespace platform::gdi::detail

using namespace platform::gdi::detail;

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                HANDLE hSection, DWORD) {
  if (ppvBits != nullptr) *ppvBits = nullptr;
  // Only memory of our own, and only colour tables of RGB values.
  if (pbmi == nullptr || hSection != nullptr || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& header = pbmi->bmiHeader;
  // Larger headers are accepted too; their first 40 bytes have this layout, and biSize tells where
  // they end.
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1) return nullptr;
  // Checked before anything past the header is read.
  if (!depth_allowed(header.biBitCount, header.biCompression)) return nullptr;

  // What follows the header: masks (inside the larger headers, else three
  // DWORDs after it), then the colour table.
  const auto* base = reinterpret_cast<const std::uint8_t*>(pbmi);
  const std::uint8_t* after = base + header.biSize;
  DibRequest request;
  request.width = header.biWidth;
  request.height = header.biHeight;
  request.bit_count = header.biBitCount;
  request.compression = header.biCompression;
  if (header.biCompression == BI_BITFIELDS) {
    // Headers of 52 bytes or more carry the masks as fields at offset 40. Shorter ones are
    // followed by them.
    const std::uint8_t* masks = header.biSize >= 52 ? base + 40 : after;
    std::memcpy(request.masks.data(), masks, 12);
    if (header.biSize < 52) after += 12;
  }
  std::array<RGBQUAD, 256> table{};
  if (header.biBitCount <= 8) {
    const std::uint32_t entries = 1u << header.biBitCount;
    // Zero means a full table, and the cap keeps the copy inside `table`: at 4 bits, 0 and 20 both
    // give 16, while 5 gives 5. The caller's memory must hold that many entries after the header.
    const std::uint32_t used =
        header.biClrUsed == 0 || header.biClrUsed > entries ? entries : header.biClrUsed;
    std::memcpy(table.data(), after, used * sizeof(RGBQUAD));
    // The span views the local table, which is enough because make_dib_section copies the entries
    // before it returns.
    request.palette = std::span<const RGBQUAD>(table.data(), used);
  }
  return make_dib_section(request, ppvBits);
}

// Returns the number of bytes written, choosing the largest record that fits in `c`; a handle that
// is not a bitmap gives 0.
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
  const Bitmap* bitmap = find_bitmap(h);
  if (bitmap == nullptr) return 0;
  const int full =
      bitmap->dib_section ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
  // A null buffer asks for the size needed, whatever `c` says.
  if (pv == nullptr) return full;

  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = bitmap->target.width;
  bm.bmHeight = bitmap->target.height;
  // DIB rows are whole DWORDs; the stock bitmap reports the word-aligned
  // rows of a device-dependent bitmap, which has no bits pointer.
  bm.bmWidthBytes =
      bitmap->dib_section ? static_cast<LONG>(dib_stride(bm.bmWidth, bitmap->target.bit_count)) : 2;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = bitmap->target.bit_count;
  bm.bmBits = bitmap->dib_section ? const_cast<std::uint8_t*>(bitmap->bits.data()) : nullptr;

  // A DIB section with a smaller buffer falls through to the plain BITMAP instead of failing.
  if (bitmap->dib_section && c >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih = bitmap->header;
    for (int i = 0; i < 3; ++i) ds.dsBitfields[i] = bitmap->bitfields[static_cast<std::size_t>(i)];
    std::memcpy(pv, &ds, sizeof ds);
    return static_cast<int>(sizeof ds);
  }
  if (c >= static_cast<int>(sizeof(BITMAP))) {
    std::memcpy(pv, &bm, sizeof bm);
    return static_cast<int>(sizeof bm);
  }
  // Reached with effect only where pointers are 64 bits wide: a buffer of 24 bytes gets each field
  // except bmBits.
  if (c >= kDocumentedBitmapSize) {
    std::memcpy(pv, &bm, kDocumentedBitmapSize);
    return kDocumentedBitmapSize;
  }
  return 0;
}
