// SPDX-License-Identifier: MIT
// The reference keyed row copy: the plain per-pixel rule the fast kernels
// are held to. It goes backwards when the destination starts after the
// source, so an overlapping same-surface row reads every source pixel
// before it is overwritten. The fast kernels are in the kernel table.
#include <cstddef>
#include <cstdint>

#include "keyed_row_fast.h"
#include "platform/quorvel/row_kernels.h"

namespace platform::quorvel {

namespace {

using detail::forward;
using detail::kColourBits;
using detail::load;
using detail::store;

// Chooses and hands out functions that copy a row of pixels but leave out those whose colour lies
// within low..high, both ends included. kernel_level settles the processor level on first use, and
// keyed_row_kernel turns a format and a level into a function pointer. The plain template here
// serves keyed_row_reference alone and is not part of that choice.
template <class T>
void keyed_reference(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, std::uint32_t low,
                     std::uint32_t high) {
  auto one = [&](std::size_t i) {
    const T s = load<T>(src, i);
    const std::uint32_t colour = static_cast<std::uint32_t>(s) & kColourBits<T>;
    // With low above high no colour can be inside the range, so the whole row is copied. The full
    // pixel is stored, including bits that the mask kept out of the comparison.
    if (colour < low || colour > high) store<T>(dst, i, s);
  };
  if (forward(dst, src)) {
    for (std::size_t i = 0; i < n; ++i) one(i);
  } else {
    // Counting from n down to 1 and using i - 1 keeps the unsigned index from wrapping below zero;
    // n = 0 copies nothing.
    for (std::size_t i = n; i > 0; --i) one(i - 1);
  }
}

}  // namespace

KeyedRowFn keyed_row_reference(PixelFormat format) {
  return format == PixelFormat::Rgb565 ? &keyed_reference<std::uint16_t>
                                       : &keyed_reference<std::uint32_t>;
}

}  // namespace platform::quorvel
