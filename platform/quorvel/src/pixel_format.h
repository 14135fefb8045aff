// SPDX-License-Identifier: MIT
// What each pixel format means to callers: bit counts, masks, descriptions.
#pragma once

#include <quorvel.h>

#include <cstdint>

#include "platform/quorvel/row_kernels.h"

namespace platform::quorvel::detail {

struct FormatInfo {
  std::uint32_t bits;
  std::uint32_t red;
  std::uint32_t green;
  std::uint32_t blue;
};

FormatInfo info(PixelFormat format);
inline std::uint32_t bytes_per_pixel(PixelFormat format) { return info(format).bits / 8; }
// The colour bits of a pixel: what a colour key is compared with.
inline std::uint32_t colour_mask(PixelFormat format) {
  const FormatInfo f = info(format);
  return f.red | f.green | f.blue;
}

void describe(PixelFormat format, QVPIXELFORMAT& out);
// True when a caller's description names exactly this format.
bool matches(const QVPIXELFORMAT& requested, PixelFormat format);

}  // namespace platform::quorvel::detail
