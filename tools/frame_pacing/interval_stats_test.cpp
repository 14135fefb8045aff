// SPDX-License-Identifier: MIT
// The pacing figures from timestamps whose intervals are known exactly.
#include "interval_stats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace frame_pacing {
namespace {

using std::chrono::microseconds;
using TimePoint = std::chrono::steady_clock::time_point;

// Timestamps whose consecutive gaps are `gaps_us`, from an arbitrary start.
std::vector<TimePoint> Stamps(const std::vector<long>& gaps_us) {
  std::vector<TimePoint> stamps = {TimePoint(std::chrono::seconds(100))};
  for (long gap : gaps_us) stamps.push_back(stamps.back() + microseconds(gap));
  return stamps;
}

TEST(IntervalStatsTest, SummarisesTheIntervalsNotTheStamps) {
  // Ten intervals, given out of order: 16 ms eight times, one of 17 ms and
  // one drop of 40 ms.
  const auto stamps =
      Stamps({16000, 16000, 40000, 16000, 16000, 17000, 16000, 16000, 16000, 16000});
  const IntervalStats s = summarise(stamps);
  EXPECT_EQ(s.frames, 11u);
  EXPECT_EQ(s.intervals, 10u);
  EXPECT_DOUBLE_EQ(s.mean, 18.5);
  EXPECT_DOUBLE_EQ(s.median, 16.0);
  EXPECT_DOUBLE_EQ(s.min, 16.0);
  EXPECT_DOUBLE_EQ(s.max, 40.0);
  // Sorted: 16 x8, 17, 40; rank 0.95 * 9 = 8.55 lies between 17 and 40.
  EXPECT_NEAR(s.p95, 17.0 + 23.0 * 0.55, 1e-9);
  EXPECT_DOUBLE_EQ(s.p5, 16.0);
  // Deviations: -2.5 x8, -1.5, 21.5; squares sum 50 + 2.25 + 462.25 = 514.5.
  EXPECT_NEAR(s.stddev, 7.17286554, 1e-6);
  EXPECT_EQ(s.drops, 1u);
}

TEST(IntervalStatsTest, DropsAreStrictlyLongerThanOneAndAHalfMedians) {
  // Median 10 ms: 15 ms is not a drop, 15.001 ms is.
  const IntervalStats s = summarise(Stamps({10000, 10000, 10000, 15000, 15001}));
  EXPECT_DOUBLE_EQ(s.median, 10.0);
  EXPECT_EQ(s.drops, 1u);
}

TEST(IntervalStatsTest, TooFewFramesGiveNoIntervals) {
  for (std::size_t n : {0u, 1u}) {
    SCOPED_TRACE(n);
    std::vector<TimePoint> stamps(n, TimePoint(std::chrono::seconds(5)));
    const IntervalStats s = summarise(stamps);
    EXPECT_EQ(s.frames, n);
    EXPECT_EQ(s.intervals, 0u);
    EXPECT_EQ(s.drops, 0u);
    EXPECT_EQ(s.max, 0.0);
  }
}

TEST(IntervalStatsTest, PercentileInterpolatesBetweenRanks) {
  const std::vector<double> sorted = {1, 2, 4, 8, 16};
  struct Case {
    double p;
    double expected;
  };
  const Case cases[] = {{0, 1}, {25, 2}, {50, 4}, {62.5, 6}, {100, 16}, {-5, 1}, {150, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_DOUBLE_EQ(percentile(sorted, c.p), c.expected);
  }
  EXPECT_DOUBLE_EQ(percentile(std::vector<double>{7}, 95), 7.0);
  EXPECT_DOUBLE_EQ(percentile(std::vector<double>{}, 50), 0.0);
}

}  // namespace
}  // namespace frame_pacing
