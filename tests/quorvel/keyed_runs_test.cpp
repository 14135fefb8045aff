// SPDX-License-Identifier: MIT
// A keyed picture's visible runs, described once and copied by the run
// kernel of every level, against the reference row kernel bit for bit:
// drawn shapes, random key, all key, no key, every picture width from 1 to
// 70, rectangles that start and end inside rows (source offsets) at odd
// destination offsets, and nothing written outside the rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/quorvel/row_kernels.h"
#include "platform/quorvel/src/kernel_table.h"
#include "platform/quorvel/src/keyed_runs.h"

namespace platform::quorvel {
void PrintTo(KernelLevel level, std::ostream* os) { *os << level_name(level); }
}  // namespace platform::quorvel

namespace {

using platform::quorvel::KernelLevel;
using platform::quorvel::keyed_row_reference;
using platform::quorvel::level_name;
using platform::quorvel::level_supported;
using platform::quorvel::PixelFormat;
using platform::quorvel::detail::KeyedPicture;
using platform::quorvel::detail::KeyedRuns;
using platform::quorvel::detail::run_blit_kernel;
using platform::quorvel::detail::RunBlitFn;

// Colour 0 is the key; pixels of 2 or 4 bytes.
enum class Shape { Disc, RandomKey, Bands, AllKey, NoKey };

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::Disc:
      return "disc";
    case Shape::RandomKey:
      return "random key";
    case Shape::Bands:
      return "bands";
    case Shape::AllKey:
      return "all key";
    case Shape::NoKey:
      return "no key";
  }
  return "?";
}

struct Picture {
  std::size_t width, height, bytes, pitch;
  std::vector<std::uint8_t> pixels;
};

Picture Draw(Shape shape, std::size_t width, std::size_t height, std::size_t bytes,
             std::mt19937& rng) {
  Picture p{width, height, bytes, width * bytes + 6, {}};  // a pitch wider than the row
  p.pixels.resize(p.pitch * height);
  for (auto& b : p.pixels) b = static_cast<std::uint8_t>(rng());
  const double r = 0.45 * static_cast<double>(width > height ? width : height);
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x) {
      bool key = false;
      switch (shape) {
        case Shape::Disc: {
          const double dx = static_cast<double>(x) + 0.5 - static_cast<double>(width) / 2;
          const double dy = static_cast<double>(y) + 0.5 - static_cast<double>(height) / 2;
          key = dx * dx + dy * dy > r * r;
          break;
        }
        case Shape::RandomKey:
          key = (rng() & 1u) != 0;
          break;
        case Shape::Bands:
          key = (x / 9 + y) % 3 == 0;
          break;
        case Shape::AllKey:
          key = true;
          break;
        case Shape::NoKey:
          break;
      }
      // A visible pixel is never the key; a 32-bit key pixel keeps noise in
      // its unused byte, which is not colour.
      std::uint32_t v = static_cast<std::uint32_t>(rng()) | 1u;
      if (key) v = bytes == 4 ? v & 0xFF000000u : 0;
      std::memcpy(p.pixels.data() + y * p.pitch + x * bytes, &v, bytes);
    }
  return p;
}

// Every picture width from 1 to 70, and two whose runs are longer than any
// of those.
std::vector<std::size_t> Widths() {
  std::vector<std::size_t> widths;
  for (std::size_t width = 1; width <= 70; ++width) widths.push_back(width);
  widths.push_back(200);
  widths.push_back(333);
  return widths;
}

class RunKernel : public ::testing::TestWithParam<KernelLevel> {
 protected:
  void SetUp() override {
    if (!level_supported(GetParam()))
      GTEST_SKIP() << "the " << level_name(GetParam())
                   << " run kernel was not run: not on this processor (or this build)";
    m_blit = run_blit_kernel(GetParam());
    ASSERT_NE(m_blit, nullptr);
  }
  RunBlitFn m_blit = nullptr;
};

TEST_P(RunKernel, CopiesWhatTheReferenceCopies) {
  std::mt19937 rng(2024);
  constexpr std::size_t kRows = 3;
  for (std::size_t bytes : {std::size_t{2}, std::size_t{4}}) {
    const PixelFormat format = bytes == 2 ? PixelFormat::Rgb565 : PixelFormat::Xrgb8888;
    for (Shape shape : {Shape::Disc, Shape::RandomKey, Shape::Bands, Shape::AllKey, Shape::NoKey}) {
      for (std::size_t width : Widths()) {
        const Picture picture = Draw(shape, width, kRows + 1, bytes, rng);
        KeyedRuns runs;
        ASSERT_TRUE(runs.describe(KeyedPicture{picture.pixels.data(), picture.pitch,
                                               static_cast<std::uint32_t>(width), kRows + 1, format,
                                               0, 0}));
        // Source rectangles from the whole picture to ones that start and
        // end inside rows; destinations at odd offsets of a wider buffer.
        for (std::size_t left : {std::size_t{0}, std::size_t{1}, std::size_t{3}, width / 2}) {
          for (std::size_t right : {width, width - width / 3}) {
            if (right <= left) continue;
            // Rows from the top or below it, and every row of the picture.
            for (auto [top, rows] :
                 {std::pair{std::size_t{0}, kRows}, std::pair{std::size_t{1}, kRows},
                  std::pair{std::size_t{0}, kRows + 1}}) {
              for (std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
                const std::size_t dst_pitch = (width + 8) * bytes;
                std::vector<std::uint8_t> got(dst_pitch * (kRows + 1));
                for (auto& b : got) b = static_cast<std::uint8_t>(rng());
                std::vector<std::uint8_t> want = got;
                for (std::size_t y = 0; y < rows; ++y)
                  keyed_row_reference(format)(
                      want.data() + y * dst_pitch + at * bytes,
                      picture.pixels.data() + (top + y) * picture.pitch + left * bytes,
                      right - left, 0, 0);
                m_blit(runs.view(), got.data() + at * bytes, dst_pitch, left * bytes,
                       (right - left) * bytes, top, rows);
                ASSERT_EQ(got, want) << ShapeName(shape) << ", " << bytes << "-byte pixels, width "
                                     << width << ", columns " << left << ".." << right << ", rows "
                                     << top << ".." << top + rows << ", destination at " << at;
              }
            }
          }
        }
      }
    }
  }
}

// The same rectangles with a key range and 32-bit pixels whose unused byte
// would fall in the range if it counted: the description keys what the
// reference keys.
TEST_P(RunKernel, KeyRangeIgnoresTheUnusedByte) {
  std::mt19937 rng(7);
  constexpr std::size_t kWidth = 40;
  Picture picture{kWidth, 2, 4, kWidth * 4, std::vector<std::uint8_t>(kWidth * 4 * 2)};
  for (std::size_t i = 0; i < kWidth * 2; ++i) {
    const std::uint32_t v = (static_cast<std::uint32_t>(rng()) & 0xFF000000u) | (rng() % 12);
    std::memcpy(picture.pixels.data() + i * 4, &v, 4);
  }
  KeyedRuns runs;
  ASSERT_TRUE(runs.describe(
      KeyedPicture{picture.pixels.data(), picture.pitch, kWidth, 2, PixelFormat::Xrgb8888, 3, 8}));
  std::vector<std::uint8_t> got(kWidth * 4 * 2, 0xEE);
  std::vector<std::uint8_t> want = got;
  for (std::size_t y = 0; y < 2; ++y)
    keyed_row_reference(PixelFormat::Xrgb8888)(
        want.data() + y * kWidth * 4, picture.pixels.data() + y * kWidth * 4, kWidth, 3, 8);
  m_blit(runs.view(), got.data(), kWidth * 4, 0, kWidth * 4, 0, 2);
  EXPECT_EQ(got, want);
}

std::string LevelName(const ::testing::TestParamInfo<KernelLevel>& level) {
  return level_name(level.param);
}

INSTANTIATE_TEST_SUITE_P(Levels, RunKernel,
                         ::testing::Values(KernelLevel::Baseline, KernelLevel::Avx2,
                                           KernelLevel::Avx512),
                         LevelName);

}  // namespace
