// SPDX-License-Identifier: MIT
// The conversions into the display's fixed formats, written once for every
// level: each file that includes this gets its own copy (internal linkage),
// so a copy built for wider vectors never stands in for the baseline one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::gdi::detail {
namespace {

// Where the 8-bit channels go in each display format: the low bits each
// drops, the shift to its place, the word it is stored in.
template <int kRedDrop_, int kRedShift_, int kGreenDrop_, int kGreenShift_, int kBlueDrop_,
          int kBlueShift_, class Word_>
struct Shifts {
  static constexpr int kRedDrop = kRedDrop_, kRedShift = kRedShift_;
  static constexpr int kGreenDrop = kGreenDrop_, kGreenShift = kGreenShift_;
  static constexpr int kBlueDrop = kBlueDrop_, kBlueShift = kBlueShift_;
  using Word = Word_;
};
using To565 = Shifts<3, 11, 2, 5, 3, 0, std::uint16_t>;
using To555 = Shifts<3, 10, 3, 5, 3, 0, std::uint16_t>;
using To8888 = Shifts<0, 16, 0, 8, 0, 0, std::uint32_t>;

// One 8-bit channel moved into place: its kept top bits masked, then one
// shift, all on full registers.
template <int kDrop, int kShift>
constexpr std::uint32_t place_channel(std::uint32_t value) {
  constexpr std::uint32_t kKept = (0xFFu >> kDrop) << kDrop;
  if constexpr (kShift >= kDrop) {
    return (value & kKept) << (kShift - kDrop);
  } else {
    return (value & kKept) >> (kDrop - kShift);
  }
}

template <class F>
constexpr typename F::Word place_pixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return static_cast<typename F::Word>(place_channel<F::kRedDrop, F::kRedShift>(red) |
                                       place_channel<F::kGreenDrop, F::kGreenShift>(green) |
                                       place_channel<F::kBlueDrop, F::kBlueShift>(blue));
}

// Byte channels into one fixed masked format, shifts and step known at
// compile time, so that the compiler turns it into a vector loop.
template <class F, int kStep>
[[gnu::always_inline]] inline void encode_fixed_step(const std::uint8_t* source, int count,
                                                     std::uint8_t* destination) {
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* pixel = source + kStep * static_cast<std::size_t>(i);
    const std::uint32_t blue = pixel[0];
    const std::uint32_t green = pixel[1];
    const std::uint32_t red = pixel[2];
    const auto v = place_pixel<F>(red, green, blue);
    std::memcpy(destination + sizeof(typename F::Word) * static_cast<std::size_t>(i), &v,
                sizeof(v));
  }
}

}  // namespace
}  // namespace platform::gdi::detail
