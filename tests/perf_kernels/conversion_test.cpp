// SPDX-License-Identifier: MIT
// Byte-channel pictures (24 bits, and 8-8-8 in 32) stretched 1:1 into the
// display's 16-bit formats: the vector conversions against a per-pixel
// formula written here, on random rows of every width from 0 to 70 (past
// two rounds of the widest vectors), at odd source and destination
// offsets, at each level the processor runs. The level is the process's
// own (QUORVEL_CPU caps it): CMakeLists.txt runs these once a level.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/cpu/level.h"
#include "platform/win32/gdi/pixel_format.h"
#include "win32_gdi/gdi_test_util.h"

namespace {

using platform::cpu::Level;

struct TargetCase {
  const char* what;
  std::array<std::uint32_t, 3> masks;
  // The word a source pixel becomes, from its channel bytes.
  std::uint16_t (*expected)(int r, int g, int b);
};

std::uint16_t to565(int r, int g, int b) { return gdi_test::rgb565(r, g, b); }
std::uint16_t to555(int r, int g, int b) {
  return static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

const TargetCase kTargets[] = {
    {"565", gdi_test::kRgb565, &to565},
    {"555", {0x7C00, 0x03E0, 0x001F}, &to555},
};

const char* LevelName(Level level) { return platform::cpu::level_name(level); }

using ConversionTest = gdi_test::GdiTest;

// One level per case: the one in use runs; a level this processor lacks is
// skipped, and so is one another run of these tests covers, and the skip
// says so in the test's output.
class ConversionLevelTest : public ConversionTest, public ::testing::WithParamInterface<Level> {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    if (!platform::cpu::processor_runs(GetParam()))
      GTEST_SKIP() << "the " << LevelName(GetParam())
                   << " conversion was not run: not on this processor";
    if (platform::gdi::detail::conversion_level() != GetParam())
      GTEST_SKIP() << "the " << LevelName(GetParam())
                   << " conversion runs under QUORVEL_CPU=" << LevelName(GetParam())
                   << ", not in this run at "
                   << LevelName(platform::gdi::detail::conversion_level());
  }
};

TEST_P(ConversionLevelTest, GivesTheFormulasPixels) {
  constexpr int kMaxWidth = 70;
  constexpr int kSlack = 5;  // room for the offsets
  constexpr int kRows = 3;
  std::mt19937 rng(4321);
  const Level level = GetParam();
  for (std::uint16_t bits : {std::uint16_t{24}, std::uint16_t{32}}) {
    gdi_test::Format format;
    format.bits = bits;
    gdi_test::Dib dib(kMaxWidth + kSlack, -kRows, format);
    ASSERT_NE(dib.get(), nullptr);
    const int step = bits / 8;
    for (int y = 0; y < kRows; ++y)
      for (std::size_t i = 0; i < dib.stride(); ++i)
        dib.row(y)[i] = static_cast<std::uint8_t>(rng());
    gdi_test::MemoryDc source(dib.get());
    for (const TargetCase& t : kTargets) {
      for (int width = 0; width <= kMaxWidth; ++width) {
        for (const auto& [sx, dx] :
             {std::pair{0, 0}, std::pair{1, 3}, std::pair{3, 0}, std::pair{4, 1}}) {
          const std::string where = std::string(t.what) + " from " + std::to_string(bits) +
                                    " bits, level " + std::to_string(static_cast<int>(level)) +
                                    ", width " + std::to_string(width) + ", source x " +
                                    std::to_string(sx) + ", destination x " + std::to_string(dx);
          gdi_test::Surface surface(kMaxWidth + kSlack, kRows, 16, t.masks);
          surface.fill_words(0xA5A5);
          gdi_test::TargetDc dest(surface.target);
          const BOOL drawn = StretchBlt(dest.get(), dx, 0, width, kRows, source.get(), sx, 0, width,
                                        kRows, SRCCOPY);
          // An empty source has no pixel to stretch: refused, nothing drawn.
          ASSERT_EQ(drawn, width == 0 ? FALSE : TRUE) << where;
          for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < surface.target.width; ++x) {
              std::uint16_t want = 0xA5A5;  // outside the rectangle nothing changes
              if (x >= dx && x < dx + width) {
                const std::uint8_t* p = dib.row(y) + static_cast<std::size_t>(sx + x - dx) *
                                                         static_cast<std::size_t>(step);
                want = t.expected(p[2], p[1], p[0]);
              }
              ASSERT_EQ(surface.word(x, y), want) << where << " at " << x << "," << y;
            }
          }
        }
      }
    }
  }
}

std::string ParamName(const ::testing::TestParamInfo<Level>& level) {
  return LevelName(level.param);
}

INSTANTIATE_TEST_SUITE_P(Levels, ConversionLevelTest,
                         ::testing::Values(Level::Baseline, Level::Avx2), ParamName);

// GDI takes its level from the processor's, which QUORVEL_CPU caps: the
// level in use is never one the processor lacks, nor above the cap, and it
// is the highest of GDI's own levels (baseline, avx2) within both.
TEST_F(ConversionTest, RunsAtTheLevelQuorvelCpuLeaves) {
  const Level in_use = platform::gdi::detail::conversion_level();
  EXPECT_TRUE(platform::cpu::processor_runs(in_use)) << LevelName(in_use);
  Level best = Level::Baseline;
  for (Level level : platform::cpu::kLevels)
    if (platform::cpu::processor_runs(level)) best = level;
  const char* cap = std::getenv("QUORVEL_CPU");
  const Level allowed = platform::cpu::capped_level(cap, best);
  const Level expected = allowed >= Level::Avx2 ? Level::Avx2 : Level::Baseline;
  EXPECT_EQ(in_use, expected) << "QUORVEL_CPU=" << (cap != nullptr ? cap : "(none)")
                              << ", processor's best " << LevelName(best);
  std::cout << "conversion level in use: " << LevelName(in_use) << "\n";
}

}  // namespace
