// SPDX-License-Identifier: MIT
// The device's kernels, one row per processor level; the row in use is
// that of platform::cpu::level() (or the highest below it that the table
// has), chosen once.
#pragma once

#include <cstdint>
#include <optional>

#include "level_kernels.h"
#include "platform/quorvel/row_kernels.h"
#include "run_view.h"

namespace platform::quorvel::detail {

// What a surface of one format copies with.
struct FormatKernels {
  RangeRowFn keyed_row;
  RangeRectFn keyed_rect;  // null where rows go one call each
  RunBlitFn run_blit;
};

struct LevelKernels {
  KernelLevel level;
  FormatKernels rgb565;
  FormatKernels xrgb8888;

  constexpr const FormatKernels& of(PixelFormat format) const {
    return format == PixelFormat::Rgb565 ? rgb565 : xrgb8888;
  }
};

// A level's row: null when the processor, or the table, lacks it.
const LevelKernels* level_kernels(KernelLevel level);
// The row in use.
const LevelKernels& kernels();

// The key [low, high] as the kernels take it, within the format's colour
// bits; none when it holds no colour, and every pixel is drawn.
std::optional<KeyRange> clamp_key(PixelFormat format, std::uint32_t low, std::uint32_t high);

// The rectangle kernel of a level as KeyedRowFn takes its key (for tests);
// null where the level has none.
using KeyedRectFn = void (*)(std::uint8_t* dst, std::size_t dst_pitch, const std::uint8_t* src,
                             std::size_t src_pitch, std::size_t pixels, std::size_t rows,
                             std::uint32_t low, std::uint32_t high);
KeyedRectFn keyed_rect_kernel(PixelFormat format, KernelLevel level);
// The run kernel of a level, null where the processor lacks it; without a
// level, the one in use.
RunBlitFn run_blit_kernel(KernelLevel level);
RunBlitFn run_blit_kernel();

}  // namespace platform::quorvel::detail
