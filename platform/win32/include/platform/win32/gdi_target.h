// SPDX-License-Identifier: MIT
// What a GDI device context draws into: pixel memory that GDI may not own
// (a DIB section's bits, a display surface's memory), described once.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace platform::gdi {

struct Target {
  std::uint8_t* top_row = nullptr;  // first byte of the top row
  std::ptrdiff_t stride = 0;        // bytes from a row to the one below (negative when bottom-up)
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bit_count = 0;  // 1, 2, 4, 8, 16, 24 or 32
  std::uint32_t red_mask = 0;   // 16 and 32 bits: channel masks
  std::uint32_t green_mask = 0;
  std::uint32_t blue_mask = 0;
  const RGBQUAD* palette = nullptr;  // up to 8 bits
  std::uint32_t palette_size = 0;
};

// A device context over memory that the caller keeps alive until the
// context is deleted with DeleteDC. Null when the target is invalid.
HDC CreateTargetDC(const Target& target);

// Live GDI objects by kind, for tests that prove nothing leaked.
struct LiveObjects {
  int bitmaps = 0;
  int device_contexts = 0;
  int brushes = 0;
  int total() const { return bitmaps + device_contexts + brushes; }
};
LiveObjects live_objects();

// Fault hook for tests: while set, CreateCompatibleDC makes no device
// context, as when the system has none left to give.
void set_compatible_dc_refused(bool refused);

}  // namespace platform::gdi
