// SPDX-License-Identifier: MIT
// The keyed row kernels with AVX-512 masked stores.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/quorvel/row_kernels.h"

namespace platform::quorvel::detail {

// Null when this build has none. Call only when cpu_has_avx512().
KeyedRowFn keyed_row_avx512(PixelFormat format);
bool cpu_has_avx512();

// Rows of a rectangle between two separate surfaces, which never overlap,
// one row after another; each row as its row kernel would do it.
using KeyedRectFn = void (*)(std::uint8_t* dst, std::size_t dst_pitch, const std::uint8_t* src,
                             std::size_t src_pitch, std::size_t pixels, std::size_t rows,
                             std::uint32_t low, std::uint32_t high);
// Null when this build or the format has none. Call only when cpu_has_avx512().
KeyedRectFn keyed_rect_avx512(PixelFormat format);

}  // namespace platform::quorvel::detail
