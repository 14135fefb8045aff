// SPDX-License-Identifier: MIT
// The image loader behind LoadImageA, open to the tools and benchmarks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/bmp/limits.h"

namespace platform::gdi {

// The largest file LoadImageA reads (the picture limits are in
// platform/bmp/limits.h).
inline constexpr std::uint64_t kMaxImageFileBytes = bmp::kMaxFileBytes;

// Why the last LoadImageA gave no bitmap; empty after one that did.
const std::string& last_load_error();

// LoadImageA's work on a BMP file already in memory: a DIB section at the
// file's own depth and palette (2-bit pictures widened to 4 bits), scaled
// to width x height where those are not 0. Null, with last_load_error()
// set, when the file is refused.
HBITMAP load_bitmap(std::span<const std::uint8_t> file, int width, int height);

}  // namespace platform::gdi
