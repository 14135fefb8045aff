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

// The fastest kernel this processor runs for a format.
KeyedRowFn keyed_row_kernel(PixelFormat format);
KeyedRowFn keyed_row_reference(PixelFormat format);

// Each vector width on its own, so tests can hold every one to the
// reference: null when the processor (or the build) lacks it.
// Avx512: masked stores on 256-bit vectors (AVX-512 BW and VL).
enum class KernelLevel { Baseline, Avx2, Avx512 };
KeyedRowFn keyed_row_kernel(PixelFormat format, KernelLevel level);

}  // namespace platform::quorvel
