// SPDX-License-Identifier: MIT
// The GDI object table: bitmaps, device contexts and brushes behind handles.
// A handle carries a tag, its slot and the slot's generation, so a handle
// from elsewhere, or one whose object was deleted, finds nothing.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/win32/gdi_target.h"

namespace platform::gdi::detail {

struct Bitmap {
  Target target;  // the pixels as a device context draws them; palette points into `palette`
  std::vector<std::uint8_t> bits;
  std::vector<RGBQUAD> palette;
  BITMAPINFOHEADER header{};  // what GetObjectA reports (biHeight keeps its sign)
  std::array<DWORD, 3> bitfields{};
  bool dib_section = true;  // false only for the stock 1 x 1 monochrome bitmap
  HDC selected_into = nullptr;
};

struct DeviceContext {
  bool memory = true;        // a memory DC draws into its selected bitmap
  Target target;             // otherwise this foreign memory
  HBITMAP bitmap = nullptr;  // memory DCs: the bitmap selected now
  int stretch_mode = BLACKONWHITE;
};

struct Brush {
  COLORREF color = 0;
};

// Ownership passes to the table; null when the table is full.
HBITMAP add_bitmap(Bitmap bitmap);
HDC add_device_context(DeviceContext dc);
HBRUSH add_brush(Brush brush);

// Null unless the handle names a live object of that kind.
Bitmap* find_bitmap(const void* handle);
DeviceContext* find_device_context(const void* handle);
Brush* find_brush(const void* handle);

// Frees the object behind a live handle; false when there is none.
bool remove(const void* handle);

// The bitmap every new memory DC holds, shared by all of them and never
// deleted, as the stock bitmap is on Windows.
HBITMAP stock_bitmap();

// What a device context draws into now; null for an unknown handle.
const Target* target_of(const void* hdc);

LiveObjects count_live();

}  // namespace platform::gdi::detail
