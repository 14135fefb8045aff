// SPDX-License-Identifier: MIT
// Small shared pieces of the decoder tests: colour names, pixel grids and
// printing, so a failing table row says which case and which pixel.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/bmp/decoder.h"
#include "tests/support/bmp_builder.h"

namespace platform::bmp {
inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "rgb(" << int{c.red} << "," << int{c.green} << "," << int{c.blue} << ")";
}
}  // namespace platform::bmp

namespace bmp_test {

using platform::bmp::Rgb;
using test_support::BmpBuilder;
using test_support::BmpColor;
using test_support::BmpField;
using test_support::BmpHeader;
using Bytes = std::vector<std::uint8_t>;
using Grid = std::vector<std::vector<Rgb>>;  // top row first

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kTeal{0, 128, 128};
inline constexpr Rgb kOlive{128, 128, 0};

inline BmpColor bc(Rgb c) { return BmpColor{c.red, c.green, c.blue}; }

// Every pixel of a decoded image, through the public reader.
inline Grid grid_of(const platform::bmp::Image& image) {
  platform::bmp::PixelReader reader(image);
  Grid out(static_cast<std::size_t>(image.height),
           std::vector<Rgb>(static_cast<std::size_t>(image.width)));
  for (std::int32_t y = 0; y < image.height; ++y)
    reader.read_row(y, out[static_cast<std::size_t>(y)]);
  return out;
}

}  // namespace bmp_test
