// SPDX-License-Identifier: MIT
// Making DIB sections: from a BITMAPINFO (CreateDIBSection) or from a
// decoded picture (the image loader).
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::gdi::detail {

// The largest pixel memory one DIB section may take.
inline constexpr std::uint64_t kMaxDibBytes = 256ull << 20;

struct DibRequest {
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: top row first in memory
  std::uint16_t bit_count = 0;
  std::uint32_t compression = BI_RGB;
  std::array<std::uint32_t, 3> masks{};  // BI_BITFIELDS: red, green, blue
  std::span<const RGBQUAD> palette;      // up to 8 bits: the colour table given
};

// Row bytes of a DIB: whole DWORDs. 0 when it does not fit in 32 bits.
std::uint32_t dib_stride(std::int32_t width, std::uint16_t bit_count);

// A zero-filled DIB section, or null when the request is not one GDI makes.
// `bits` receives the pixel memory when not null. `memory`, when it holds
// exactly the section's bytes in the section's own row order, becomes its
// pixels instead, so a picture already in memory is not copied.
HBITMAP make_dib_section(const DibRequest& request, void** bits,
                         std::vector<std::uint8_t>* memory = nullptr);

}  // namespace platform::gdi::detail
