// SPDX-License-Identifier: MIT
// The kernels of level avx2: 32-byte vectors. Built for AVX2 (see
// CMakeLists.txt). Keep this file free of anything but the kernels: any
// inline function it emitted could be merged with the baseline build's copy
// and run on a processor without AVX2.
#include <cstddef>
#include <cstdint>

#include "level_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#if !defined(__AVX2__)
#error "row_kernels_avx2.cpp is built for AVX2 (qv_level_sources)"
#endif
#include "keyed_row_fast.h"
#include "keyed_runs_copy.h"

namespace platform::quorvel::detail {

void keyed16_avx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, KeyRange key) {
  keyed_fast<std::uint16_t, 32>(dst, src, n, key);
}

void keyed32_avx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, KeyRange key) {
  keyed_fast<std::uint32_t, 32>(dst, src, n, key);
}

void runs_avx2(const RunsView& runs, std::uint8_t* dst, std::size_t dst_pitch, std::size_t left,
               std::size_t width, std::size_t top, std::size_t rows) {
  blit_runs<32, 0>(runs, dst, dst_pitch, left, width, top, rows);
}

}  // namespace platform::quorvel::detail
#endif
