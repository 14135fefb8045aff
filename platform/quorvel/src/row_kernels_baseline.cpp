// SPDX-License-Identifier: MIT
// The kernels of level baseline: 16-byte vectors, which every processor
// the device runs on has (or the compiler's own lowering of them).
#include <cstddef>
#include <cstdint>

#include "keyed_row_fast.h"
#include "keyed_runs_copy.h"
#include "level_kernels.h"

namespace platform::quorvel::detail {

void keyed16_baseline(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, KeyRange key) {
  keyed_fast<std::uint16_t, 16>(dst, src, n, key);
}

void keyed32_baseline(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, KeyRange key) {
  keyed_fast<std::uint32_t, 16>(dst, src, n, key);
}

// The baseline's 16-byte moves take twice the stores of a long run: from
// 64 bytes on the library's copy, which picks the widest moves the
// processor has, does better than them and its call costs.
void runs_baseline(const RunsView& runs, std::uint8_t* dst, std::size_t dst_pitch, std::size_t left,
                   std::size_t width, std::size_t top, std::size_t rows) {
  blit_runs<16, 64>(runs, dst, dst_pitch, left, width, top, rows);
}

}  // namespace platform::quorvel::detail
