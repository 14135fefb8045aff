// SPDX-License-Identifier: MIT
// The airplane against a tick count far from zero: across 2^31, across the
// wrap at 2^32, and after pauses of 2^31 ms and more. The scene measures the
// time since the last advance as an unsigned 32-bit difference, so it never
// stalls, and it never advances twice within the delay.
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "scene_fixture.h"

namespace scene_test {
namespace {

constexpr std::uint32_t k2To31 = 0x80000000u;
constexpr std::uint32_t kDelay = 50;

struct ClockRun {
  const char* what;
  std::uint32_t start;
  // Added to the clock before each frame, in turn, over and over.
  std::vector<std::uint32_t> steps;
  int frames;
};

std::ostream& operator<<(std::ostream& os, const ClockRun& r) { return os << r.what; }

class TickCount : public SceneTest, public testing::WithParamInterface<ClockRun> {};

TEST_P(TickCount, TheAirplaneAdvancesOnlyAfterMoreThanItsDelayWhereverTheClockIs) {
  const ClockRun& run = GetParam();
  host().set_time_ms(run.start);
  StartScene();

  // What the screen must show: the frame moves on once more than the delay
  // has passed since it last moved, the time taken modulo 2^32.
  int expected = 0;
  std::uint32_t last_advance = 0;
  int advances = 0;
  std::uint32_t now = run.start;
  for (int n = 0; n < run.frames; ++n) {
    if (n > 0) now += run.steps[static_cast<std::size_t>(n - 1) % run.steps.size()];
    host().set_time_ms(now);
    if (static_cast<std::uint32_t>(now - last_advance) > kDelay) {
      expected = (expected + 1) % pictures::kPlaneFrames;
      last_advance = now;
      ++advances;
    }
    const MarkerScan markers(RenderAndCapture());
    ASSERT_EQ(markers.plane_frame(), expected) << "frame " << n << " at " << now;
    ASSERT_EQ(markers.plane(expected), (Point{100, 300})) << "frame " << n << " at " << now;
  }
  // However far from zero the clock, the airplane kept moving: 17 ms steps
  // give an advance every third frame.
  EXPECT_GE(advances, run.frames / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TickCount,
    testing::Values(
        // The first frame comes long after tick 0: under a signed difference
        // the airplane would stand still for 24.9 days.
        ClockRun{"started at 2^31", k2To31, {17}, 40},
        ClockRun{"started at the top of the count", 0xFFFFFFFFu, {17}, 40},
        ClockRun{"across 2^31", k2To31 - 300, {17}, 60},
        ClockRun{"across the wrap", 0u - 300u, {17}, 60},
        ClockRun{"steps of exactly the delay and one more", 0u - 120u, {50, 51, 50, 1, 50}, 60},
        // Pauses as long as half the count and longer, then play again.
        ClockRun{"pauses of 2^31 ms and 2^31 + 1 ms",
                 5000,
                 {17, 17, 17, k2To31, 17, 17, 17, k2To31 + 1},
                 64},
        ClockRun{"a pause of 2^32 - 1 ms", 5000, {17, 17, 17, 0xFFFFFFFFu}, 40}),
    [](const testing::TestParamInfo<ClockRun>& param) {
      std::string name = param.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace scene_test
