// SPDX-License-Identifier: MIT
// The fast keyed row kernels of every level against their plain reference,
// bit for bit, on random rows: every width from 0 to 70, odd source and
// destination offsets, rows that are all key, rows with no key, and
// overlapping rows in both directions; and how the level is chosen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/quorvel/row_kernels.h"
#include "platform/quorvel/src/kernel_table.h"

namespace {

using platform::quorvel::cap_refusal;
using platform::quorvel::capped_level;
using platform::quorvel::kernel_level;
using platform::quorvel::KernelLevel;
using platform::quorvel::keyed_row_kernel;
using platform::quorvel::keyed_row_reference;
using platform::quorvel::KeyedRowFn;
using platform::quorvel::level_name;
using platform::quorvel::level_supported;
using platform::quorvel::PixelFormat;

struct KeyCase {
  const char* what;
  std::uint32_t low, high;
  std::uint32_t base;
  std::uint32_t pixel_range;  // pixels drawn from [base, base + pixel_range)
};

struct FormatCase {
  PixelFormat format;
  std::size_t bytes;
};

struct LevelCase {
  FormatCase format;
  KernelLevel level;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << (c.format.bytes == 2 ? "RGB565" : "XRGB8888") << " at " << level_name(c.level);
}

std::string CaseName(const ::testing::TestParamInfo<LevelCase>& info) {
  return std::string(info.param.format.bytes == 2 ? "Rgb565_" : "Xrgb8888_") +
         level_name(info.param.level);
}

// One format at one level; a level this processor lacks is skipped, and
// the skip says so in the test's output.
class KernelTest : public ::testing::TestWithParam<LevelCase> {
 protected:
  void SetUp() override {
    if (!level_supported(GetParam().level))
      GTEST_SKIP() << "the " << level_name(GetParam().level)
                   << " kernels were not run: not on this processor (or this build)";
    m_fast = keyed_row_kernel(GetParam().format.format, GetParam().level);
    ASSERT_NE(m_fast, nullptr);
  }
  KeyedRowFn m_fast = nullptr;
};

TEST_P(KernelTest, FastMatchesReference) {
  const FormatCase f = GetParam().format;
  const KeyCase keys[] = {
      {"some key", 3, 5, 0, 8},
      {"all key", 0, 0xFFFFFFFFu, 0, 0x10000},
      {"no key in range", 0x1000000u, 0x1000000u, 0, 0x10000},
      {"single value", 7, 7, 0, 16},
      {"key range past the 16-bit colours", 0xFFF0, 0xFFFFFFFEu, 0xFFE8, 0x18},
      {"key range past the 24-bit colours", 0xFFFFF0, 0xFFFFFFFEu, 0xFFFFE8, 0x18},
      {"unused byte ignored", 0, 0, 0, 4},  // 32-bit: high bytes set below
  };
  std::mt19937 rng(1234);
  constexpr std::size_t kMaxWidth = 70;  // past two rounds of the widest vectors
  constexpr std::size_t kSlack = 8;      // odd offsets on either side
  for (const KeyCase& key : keys) {
    for (std::size_t width = 0; width <= kMaxWidth; ++width) {
      for (std::size_t src_at : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        for (std::size_t dst_at : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
          std::vector<std::uint8_t> src((kMaxWidth + kSlack) * f.bytes);
          std::vector<std::uint8_t> dst_fast(src.size());
          for (std::size_t i = 0; i < src.size() / f.bytes; ++i) {
            std::uint32_t v = key.base + static_cast<std::uint32_t>(rng() % key.pixel_range);
            if (f.bytes == 4) v |= static_cast<std::uint32_t>(rng() & 0xFF) << 24;
            std::memcpy(src.data() + i * f.bytes, &v, f.bytes);
            const std::uint32_t d = static_cast<std::uint32_t>(rng());
            std::memcpy(dst_fast.data() + i * f.bytes, &d, f.bytes);
          }
          std::vector<std::uint8_t> dst_ref = dst_fast;
          keyed_row_reference(f.format)(dst_ref.data() + dst_at * f.bytes,
                                        src.data() + src_at * f.bytes, width, key.low, key.high);
          m_fast(dst_fast.data() + dst_at * f.bytes, src.data() + src_at * f.bytes, width, key.low,
                 key.high);
          ASSERT_EQ(dst_fast, dst_ref) << key.what << " width " << width << " source at " << src_at
                                       << " destination at " << dst_at;
        }
      }
    }
  }
}

// The fast and the reference kernel within one buffer: the destination a
// few pixels before or after the source, as BltFast does for a same-row move.
TEST_P(KernelTest, OverlapMatchesACopiedAsideSource) {
  const FormatCase f = GetParam().format;
  std::mt19937 rng(99);
  const KeyedRowFn kernels[] = {m_fast, keyed_row_reference(f.format)};
  for (int shift : {-17, -9, -3, -1, 1, 2, 8, 16, 21}) {
    for (std::size_t width :
         {std::size_t{5}, std::size_t{16}, std::size_t{33}, std::size_t{64}, std::size_t{71}}) {
      std::vector<std::uint8_t> row((width + 48) * f.bytes);
      for (auto& b : row) b = static_cast<std::uint8_t>(rng() % 4);  // plenty of key (0)
      const std::size_t src_at = 24;
      const std::size_t dst_at = static_cast<std::size_t>(static_cast<int>(src_at) + shift);
      const std::vector<std::uint8_t> original = row;

      // The model: source copied aside, then the reference kernel.
      std::vector<std::uint8_t> model = original;
      const std::vector<std::uint8_t> aside(
          original.begin() + static_cast<std::ptrdiff_t>(src_at * f.bytes),
          original.begin() + static_cast<std::ptrdiff_t>((src_at + width) * f.bytes));
      keyed_row_reference(f.format)(model.data() + dst_at * f.bytes, aside.data(), width, 0, 0);

      for (std::size_t k = 0; k < 2; ++k) {
        row = original;
        kernels[k](row.data() + dst_at * f.bytes, row.data() + src_at * f.bytes, width, 0, 0);
        ASSERT_EQ(row, model) << "shift " << shift << " width " << width << " kernel " << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, KernelTest,
    ::testing::Values(LevelCase{{PixelFormat::Rgb565, 2}, KernelLevel::Baseline},
                      LevelCase{{PixelFormat::Rgb565, 2}, KernelLevel::Avx2},
                      LevelCase{{PixelFormat::Rgb565, 2}, KernelLevel::Avx512},
                      LevelCase{{PixelFormat::Xrgb8888, 4}, KernelLevel::Baseline},
                      LevelCase{{PixelFormat::Xrgb8888, 4}, KernelLevel::Avx2},
                      LevelCase{{PixelFormat::Xrgb8888, 4}, KernelLevel::Avx512}),
    CaseName);

// The level in use is the highest the processor runs unless QUORVEL_CPU
// names a lower one; a cap never raises it, and a word that names no level
// changes nothing.
TEST(KernelLevels, TheCapLowersButNeverRaises) {
  struct Case {
    const char* cap;
    KernelLevel best, expected;
  } cases[] = {
      {nullptr, KernelLevel::Avx2, KernelLevel::Avx2},
      {"baseline", KernelLevel::Avx2, KernelLevel::Baseline},
      {"avx2", KernelLevel::Avx512, KernelLevel::Avx2},
      {"avx512", KernelLevel::Avx2, KernelLevel::Avx2},
      {"avx2", KernelLevel::Baseline, KernelLevel::Baseline},
      {"avx512", KernelLevel::Avx512, KernelLevel::Avx512},
      {"AVX2", KernelLevel::Avx512, KernelLevel::Avx512},
      {"", KernelLevel::Avx2, KernelLevel::Avx2},
      {"fast", KernelLevel::Avx2, KernelLevel::Avx2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(capped_level(c.cap, c.best), c.expected)
        << (c.cap ? c.cap : "no cap") << " over " << level_name(c.best);
}

TEST(KernelLevels, TheDeviceUsesTheCappedLevel) {
  KernelLevel best = KernelLevel::Baseline;
  for (KernelLevel level : {KernelLevel::Avx2, KernelLevel::Avx512})
    if (level_supported(level)) best = level;
  const KernelLevel in_use = kernel_level();
  EXPECT_EQ(in_use, capped_level(std::getenv("QUORVEL_CPU"), best));
  EXPECT_TRUE(level_supported(in_use));
  for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Xrgb8888})
    EXPECT_EQ(keyed_row_kernel(format), keyed_row_kernel(format, in_use));
  const char* cap = std::getenv("QUORVEL_CPU");
  const char* refusal = cap_refusal(cap);
  std::cout << "kernel level in use: " << level_name(in_use);
  if (refusal != nullptr) std::cout << " (QUORVEL_CPU=" << cap << ": " << refusal << ")";
  std::cout << "\n";
}

// A cap naming a level this processor lacks is refused as not on this
// processor, and only such a cap; the x86 levels exist on x86 alone.
TEST(KernelLevels, ACapForALevelThisProcessorLacksIsNotOnThisProcessor) {
  for (KernelLevel level : {KernelLevel::Baseline, KernelLevel::Avx2, KernelLevel::Avx512}) {
    const char* refusal = cap_refusal(level_name(level));
    if (level_supported(level))
      EXPECT_EQ(refusal, nullptr) << level_name(level);
    else
      EXPECT_STREQ(refusal, "not on this processor") << level_name(level);
  }
  for (const char* cap : {static_cast<const char*>(nullptr), "", "fast", "AVX2"})
    EXPECT_EQ(cap_refusal(cap), nullptr) << (cap ? cap : "no cap");
#if !defined(__x86_64__) && !defined(__i386__)
  EXPECT_FALSE(level_supported(KernelLevel::Avx2));
  EXPECT_FALSE(level_supported(KernelLevel::Avx512));
#endif
  EXPECT_TRUE(level_supported(KernelLevel::Baseline));
}

// The whole-rectangle kernel against the reference row by row, between two
// buffers of different pitch: every destination start within a vector (so
// every length of the partial first vector), widths around the vector
// length and a sprite's 150, and nothing written outside the rectangle.
TEST(RectKernel, MatchesTheReferenceRowByRow) {
  using platform::quorvel::detail::keyed_rect_kernel;
  using platform::quorvel::detail::KeyedRectFn;
  if (!level_supported(KernelLevel::Avx512))
    GTEST_SKIP()
        << "the avx512 rectangle kernel was not run: this processor lacks AVX-512 BW and VL";
  const KeyedRectFn rect = keyed_rect_kernel(PixelFormat::Rgb565, KernelLevel::Avx512);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(keyed_rect_kernel(PixelFormat::Xrgb8888, KernelLevel::Avx512),
            nullptr);  // rows one by one there

  struct Key {
    std::uint32_t low, high;
  };
  const Key keys[] = {{0, 0}, {3, 5}, {0, 0xFFFFFFFFu}, {0xFFF0, 0xFFFFFFFEu}, {9, 2}};
  constexpr std::size_t kRows = 3;
  constexpr std::size_t kSrcPitch = 2 * 160 + 6;
  constexpr std::size_t kDstPitch = 2 * 200;
  std::mt19937 rng(77);
  for (const Key& key : keys) {
    for (std::size_t width : {0, 1, 5, 15, 16, 17, 31, 32, 33, 70, 150}) {
      for (std::size_t at = 0; at <= 16; ++at) {
        std::vector<std::uint8_t> src(kSrcPitch * kRows);
        for (auto& b : src) b = static_cast<std::uint8_t>(rng() % 8);  // plenty of small colours
        std::vector<std::uint8_t> dst(kDstPitch * kRows + 64);
        for (auto& b : dst) b = static_cast<std::uint8_t>(rng());
        std::vector<std::uint8_t> want = dst;
        for (std::size_t y = 0; y < kRows; ++y)
          keyed_row_reference(PixelFormat::Rgb565)(want.data() + y * kDstPitch + 2 * at,
                                                   src.data() + y * kSrcPitch + 2, width, key.low,
                                                   key.high);
        rect(dst.data() + 2 * at, kDstPitch, src.data() + 2, kSrcPitch, width, kRows, key.low,
             key.high);
        ASSERT_EQ(dst, want) << "key " << key.low << ".." << key.high << " width " << width
                             << " at " << at;
      }
    }
  }
}

// The rule itself, on one row: the reference is what the fast one is held to,
// so it must be right on its own.
TEST(ReferenceKernel, KeepsDestinationWhereSourceIsKey) {
  const std::uint16_t src[6] = {0, 4, 5, 6, 7, 0xFFFF};
  std::uint16_t dst[6] = {9, 9, 9, 9, 9, 9};
  keyed_row_reference(PixelFormat::Rgb565)(reinterpret_cast<std::uint8_t*>(dst),
                                           reinterpret_cast<const std::uint8_t*>(src), 6, 5, 6);
  const std::uint16_t want[6] = {0, 4, 9, 9, 7, 0xFFFF};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dst[i], want[i]) << i;

  const std::uint32_t src32[3] = {0xFF000000u, 0x00000001u, 0x7F000000u};
  std::uint32_t dst32[3] = {5, 5, 5};
  keyed_row_reference(PixelFormat::Xrgb8888)(reinterpret_cast<std::uint8_t*>(dst32),
                                             reinterpret_cast<const std::uint8_t*>(src32), 3, 0, 0);
  EXPECT_EQ(dst32[0], 5u);
  EXPECT_EQ(dst32[1], 1u);
  EXPECT_EQ(dst32[2], 5u);
}

}  // namespace
