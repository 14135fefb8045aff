// SPDX-License-Identifier: MIT
// Descriptions of test pixel memory for a GDI device context: top row
// first, in the two direct-colour layouts the tests draw into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/gdi_target.h"

namespace qv_test {

// Describes pixel memory that the caller owns as a platform::gdi::Target: DirectTarget fills in
// every field, and the two wrappers only fix the bit count and channel masks before handing over
// to it. The pointer is stored and no pixel is copied here, so the memory has to outlive the use
// of the description.
inline platform::gdi::Target DirectTarget(void* top_row, std::int32_t width, std::int32_t height,
                                          std::ptrdiff_t stride, std::uint16_t bit_count,
                                          std::uint32_t red_mask, std::uint32_t green_mask,
                                          std::uint32_t blue_mask) {
  platform::gdi::Target target;
  target.top_row = static_cast<std::uint8_t*>(top_row);
  target.stride = stride;
  target.width = width;
  target.height = height;
  target.bit_count = bit_count;
  target.red_mask = red_mask;
  target.green_mask = green_mask;
  target.blue_mask = blue_mask;
  return target;
}

// The stride is in bytes, not pixels: Pixels565 passes 8 for a row 3 pixels wide, 6 bytes rounded
// up to 4.
inline platform::gdi::Target Rgb565Target(void* top_row, std::int32_t width, std::int32_t height,
                                          std::ptrdiff_t stride) {
  return DirectTarget(top_row, width, height, stride, 16, 0xF800, 0x07E0, 0x001F);
}

// No mask covers the top byte of a pixel.
inline platform::gdi::Target Xrgb8888Target(void* top_row, std::int32_t width, std::int32_t height,
                                            std::ptrdiff_t stride) {
  return DirectTarget(top_row, width, height, stride, 32, 0x00FF0000, 0x0000FF00, 0x000000FF);
}

}  // namespace qv_test
