// SPDX-License-Identifier: MIT
// What one picture may cost: every limit on picture memory, in one place.
//
// A picture is held several times on its way to the screen: the file's bytes
// while it is decoded, the decoded rows (which become the DIB section), and
// the device's surface of the same size made from that section, at up to
// 4 bytes a pixel each. The limits bound those copies together: for any
// file, 40 MiB of file and 32 MiB of rows while it is decoded, then the rows
// and a surface of at most 32 MiB; for a file of less than 64 KiB, whatever
// it claims, at most 8 MiB of rows and a surface of 16 MiB at 16 bits a
// pixel. So a picture cannot take a program past 256 MB, and a small file
// cannot buy large memory.
#pragma once

#include <cstdint>

namespace platform::bmp {

// The largest width or height.
inline constexpr std::int32_t kMaxDimension = 16384;

// The most pixels one picture may have: 8 Mi, such as 4096 x 2048, or a
// 3840 x 2160 photo. At 32 bits that is a 32 MiB file and 32 MiB of rows.
inline constexpr std::uint64_t kMaxPixels = std::uint64_t{8} << 20;

// The largest file the image loader reads: a 32-bit picture at the pixel
// limit (32 MiB) with 8 MiB to spare for headers, a colour profile and
// trailing bytes.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{40} << 20;

// An RLE stream costs the decoder a whole picture however few bytes it has.
// One run encodes at most 255 pixels in 2 bytes, so a stream of runs never
// makes more than 128 pixels per byte; only skips (deltas, early ends of
// line or picture) make more. A compressed picture may claim the larger of
// kRleFreePixels (a 1920 x 1080 picture, however it was encoded) and 128
// pixels per byte of the file from its pixel offset on.
inline constexpr std::uint64_t kRleFreePixels = std::uint64_t{2} << 20;
inline constexpr std::uint64_t kRlePixelsPerByte = 128;

// The pixels an RLE stream of `stream_bytes` bytes may claim.
constexpr std::uint64_t rle_pixel_budget(std::uint64_t stream_bytes) {
  const std::uint64_t earned =
      stream_bytes > kMaxPixels / kRlePixelsPerByte ? kMaxPixels : stream_bytes * kRlePixelsPerByte;
  const std::uint64_t budget = earned > kRleFreePixels ? earned : kRleFreePixels;
  return budget < kMaxPixels ? budget : kMaxPixels;
}

}  // namespace platform::bmp
