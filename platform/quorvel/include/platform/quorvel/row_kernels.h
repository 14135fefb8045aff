// SPDX-License-Identifier: MIT
// The software device's blit row kernels. A kernel copies one row of pixels
// and trusts its caller: the rectangles are checked before any kernel runs.
// Each fast kernel has a plain reference twin that tests hold it against.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cpu/level.h"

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

// The processor's levels (platform/cpu/level.h): the device has a row of
// kernels for each.
using KernelLevel = cpu::Level;
using cpu::cap_refusal;
using cpu::capped_level;
using cpu::level_name;

// Whether this processor, and the device's kernel table, run the level.
bool level_supported(KernelLevel level);
// The level of the device's kernels: platform::cpu::level(), the highest
// the processor runs capped by QUORVEL_CPU. Chosen once.
KernelLevel kernel_level();

// The kernel of the level in use for a format.
KeyedRowFn keyed_row_kernel(PixelFormat format);
KeyedRowFn keyed_row_reference(PixelFormat format);

// Each level on its own, so tests can hold every one to the reference:
// null when the processor (or the build) lacks it. Not capped.
KeyedRowFn keyed_row_kernel(PixelFormat format, KernelLevel level);

}  // namespace platform::quorvel
