// SPDX-License-Identifier: MIT
// The software device's blit row kernels. A kernel copies one row of pixels
// and trusts its caller: the rectangles are checked before any kernel runs.
// Each fast kernel has a plain reference twin that tests hold it against.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::quorvel {

enum class PixelFormat {
  Rgb565,    // 16 bits: F800 / 07E0 / 001F
  Xrgb8888,  // 32 bits: 00FF0000 / 0000FF00 / 000000FF, top byte unused
};

// Copies `pixels` pixels from src to dst except those whose colour lies in
// [low, high] (inclusive; for 32 bits the unused top byte is not colour).
// dst keeps its own pixel where the source is key. The rows may overlap:
// the result is as if the source row had been copied aside first.
using KeyedRowFn = void (*)(std::uint8_t* dst, const std::uint8_t* src, std::size_t pixels,
                            std::uint32_t low, std::uint32_t high);

// Vector widths, lowest first. Avx512: masked stores on 256-bit vectors
// (AVX-512 BW and VL).
enum class KernelLevel { Baseline, Avx2, Avx512 };

// "baseline", "avx2", "avx512": the names QUORVEL_CPU takes.
const char* level_name(KernelLevel level);
// Whether this processor, and this build, run the level's kernels.
bool level_supported(KernelLevel level);
// The level the device uses: the highest one supported, capped by the
// environment variable QUORVEL_CPU when it names a level. Read once.
KernelLevel kernel_level();
// The rule kernel_level() applies: a cap that names a level lowers `best`
// to it, never raises it; no cap, or one naming no level, leaves `best`.
KernelLevel capped_level(const char* cap, KernelLevel best);
// What a cap comes to here: "not on this processor" when it names a level
// this processor (or this build) lacks, as an x86 level does on arm64; null
// otherwise. kernel_level() says so once on stderr and runs what it has.
const char* cap_refusal(const char* cap);

// The kernel of the level in use for a format.
KeyedRowFn keyed_row_kernel(PixelFormat format);
KeyedRowFn keyed_row_reference(PixelFormat format);

// Each level on its own, so tests can hold every one to the reference:
// null when the processor (or the build) lacks it. Not capped.
KeyedRowFn keyed_row_kernel(PixelFormat format, KernelLevel level);

}  // namespace platform::quorvel
