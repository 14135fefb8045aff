// SPDX-License-Identifier: MIT
// Built with AVX2 enabled (see CMakeLists.txt). Keep this file free of
// anything but the kernels: any inline function it emitted could be merged
// with the baseline build's copy and run on a processor without AVX2.
#include "row_kernels_avx2.h"

#include <cstdint>

#if defined(__AVX2__)
#include "keyed_row_fast.h"
#include "keyed_runs_copy.h"
#endif

namespace platform::quorvel::detail {

KeyedRowFn keyed_row_avx2(PixelFormat format) {
#if defined(__AVX2__)
  return format == PixelFormat::Rgb565 ? &keyed_fast<std::uint16_t, 32>
                                       : &keyed_fast<std::uint32_t, 32>;
#else
  (void)format;
  return nullptr;
#endif
}

RunBlitFn run_blit_avx2() {
#if defined(__AVX2__)
  return &blit_runs<32, 0>;
#else
  return nullptr;
#endif
}

}  // namespace platform::quorvel::detail
