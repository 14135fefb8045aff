// SPDX-License-Identifier: MIT
// Single pixels and filled rectangles on any device context.
#include <windows.h>

#include <algorithm>
#include <array>

#include "objects.h"
#include "pixel_format.h"

using namespace platform::gdi::detail;

namespace {

// Finds the target behind a device context and reads, writes or fills its pixels in that target's
// own format. Colours become raw values through the target's Layout before they are stored, and
// raw values become colours again on return. The single-pixel calls reject coordinates outside the
// target with this check, while FillRect clips its rectangle instead.
bool inside(const platform::gdi::Target& target, int x, int y) {
  return x >= 0 && y >= 0 && x < target.width && y < target.height;
}

}  // namespace

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  const platform::gdi::Target* target = target_of(hdc);
  if (target == nullptr || !inside(*target, x, y)) return CLR_INVALID;
  return colour_of(layout_of(*target), read_raw(*target, x, y));
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  const platform::gdi::Target* target = target_of(hdc);
  // CLR_INVALID names no colour, so there is nothing to write.
  if (target == nullptr || !inside(*target, x, y) || color == CLR_INVALID) return CLR_INVALID;
  const Layout layout = layout_of(*target);
  const std::uint32_t raw = raw_of(layout, color & 0x00FFFFFF);
  write_raw(*target, x, y, raw);
  // Gives the colour as stored, which can differ from the one asked for: an indexed target takes
  // its nearest palette entry.
  return colour_of(layout, raw);
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  const platform::gdi::Target* target = target_of(hDC);
  const Brush* brush = find_brush(hbr);
  if (target == nullptr || brush == nullptr || lprc == nullptr) return 0;
  // Right and bottom edges are outside the rectangle.
  const LONG left = std::max<LONG>(lprc->left, 0);
  const LONG top = std::max<LONG>(lprc->top, 0);
  const LONG right = std::min<LONG>(lprc->right, target->width);
  const LONG bottom = std::min<LONG>(lprc->bottom, target->height);
  // A rectangle that is empty, inverted or wholly outside the target fills nothing and still
  // succeeds.
  if (left >= right || top >= bottom) return 1;

  constexpr int kChunk = 256;
  std::array<std::uint32_t, kChunk> run;
  // One conversion serves the whole fill; a row 600 pixels wide is stored as runs of 256, 256 and
  // 88.
  run.fill(raw_of(layout_of(*target), brush->color));
  for (LONG y = top; y < bottom; ++y) {
    std::uint8_t* row = row_at(*target, y);
    for (LONG x = left; x < right; x += kChunk) {
      const int count = static_cast<int>(std::min<LONG>(kChunk, right - x));
      store_span(target->bit_count, row, x, count, run.data());
    }
  }
  return 1;
}
