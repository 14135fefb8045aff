// SPDX-License-Identifier: MIT
#include "pixel_format.h"

namespace platform::quorvel::detail {

// Holds the one table of bit counts and colour masks that describe and matches both read, so what
// describe writes for a format is accepted by matches for the same format. A value outside the
// enum gets the Rgb565 row.
FormatInfo info(PixelFormat format) {
  switch (format) {
    case PixelFormat::Rgb565:
      return {16, 0xF800u, 0x07E0u, 0x001Fu};
    case PixelFormat::Xrgb8888:
      return {32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  }
  return {16, 0xF800u, 0x07E0u, 0x001Fu};
}

void describe(PixelFormat format, QVPIXELFORMAT& out) {
  const FormatInfo f = info(format);
  out = QVPIXELFORMAT{};
  out.dwSize = sizeof(QVPIXELFORMAT);
  out.dwFlags = QVPF_RGB;
  out.dwRGBBitCount = f.bits;
  out.dwRBitMask = f.red;
  out.dwGBitMask = f.green;
  out.dwBBitMask = f.blue;
}

bool matches(const QVPIXELFORMAT& requested, PixelFormat format) {
  const FormatInfo f = info(format);
  // The flags are compared for equality, not tested as bits, so one extra flag or a non-zero alpha
  // mask makes the description fail.
  return requested.dwSize == sizeof(QVPIXELFORMAT) && requested.dwFlags == QVPF_RGB &&
         requested.dwRGBBitCount == f.bits && requested.dwRBitMask == f.red &&
         requested.dwGBitMask == f.green && requested.dwBBitMask == f.blue &&
         requested.dwRGBAlphaBitMask == 0;
}

}  // namespace platform::quorvel::detail
