// SPDX-License-Identifier: MIT
// Each level's kernels, one file a level, that file built for its level
// (qv_level_sources in CMakeLists.txt): call a level's kernels only where
// kernel_table.cpp has chosen that level. They take the key already
// clamped (KeyRange), so each is the work alone. Plain declarations only:
// anything inline here could be emitted by a wider file and picked by the
// linker for everyone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "run_view.h"

namespace platform::quorvel::detail {

// A colour key within the pixel's colour bits, low <= high: a key that
// holds a colour. clamp_key (kernel_table.h) makes one.
struct KeyRange {
  std::uint32_t low;
  std::uint32_t high;
};

// One row, as KeyedRowFn does it.
using RangeRowFn = void (*)(std::uint8_t* dst, const std::uint8_t* src, std::size_t pixels,
                            KeyRange key);
// Rows of a rectangle between two separate surfaces, which never overlap,
// one row after another; each row as its row kernel would do it.
using RangeRectFn = void (*)(std::uint8_t* dst, std::size_t dst_pitch, const std::uint8_t* src,
                             std::size_t src_pitch, std::size_t pixels, std::size_t rows,
                             KeyRange key);

// row_kernels_baseline.cpp: any processor.
void keyed16_baseline(std::uint8_t* dst, const std::uint8_t* src, std::size_t pixels, KeyRange key);
void keyed32_baseline(std::uint8_t* dst, const std::uint8_t* src, std::size_t pixels, KeyRange key);
void runs_baseline(const RunsView& runs, std::uint8_t* dst, std::size_t dst_pitch, std::size_t left,
                   std::size_t width, std::size_t top, std::size_t rows);

#if defined(__x86_64__) || defined(__i386__)
// row_kernels_avx2.cpp: 32-byte vectors.
void keyed16_avx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t pixels, KeyRange key);
void keyed32_avx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t pixels, KeyRange key);
void runs_avx2(const RunsView& runs, std::uint8_t* dst, std::size_t dst_pitch, std::size_t left,
               std::size_t width, std::size_t top, std::size_t rows);

// row_kernels_avx512.cpp: masked stores on 256-bit vectors.
void keyed16_avx512(std::uint8_t* dst, const std::uint8_t* src, std::size_t pixels, KeyRange key);
void keyed32_avx512(std::uint8_t* dst, const std::uint8_t* src, std::size_t pixels, KeyRange key);
void keyed16_rect_avx512(std::uint8_t* dst, std::size_t dst_pitch, const std::uint8_t* src,
                         std::size_t src_pitch, std::size_t pixels, std::size_t rows, KeyRange key);
#endif

}  // namespace platform::quorvel::detail
