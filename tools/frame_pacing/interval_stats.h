// SPDX-License-Identifier: MIT
// What a run of frame timestamps says about pacing: the spread of the
// intervals between consecutive frames and how many of them were drops.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>

namespace frame_pacing {

struct IntervalStats {
  std::size_t frames = 0;
  std::size_t intervals = 0;  // frames - 1, or 0
  // In milliseconds; all 0 when there is no interval.
  double mean = 0;
  double median = 0;
  double p5 = 0;
  double p95 = 0;
  double min = 0;
  double max = 0;
  double stddev = 0;  // of the whole population of intervals
  // Intervals longer than 1.5 times the median: a refresh was missed.
  std::size_t drops = 0;
};

// Timestamps in the order the frames were presented (steady, so never
// decreasing).
IntervalStats summarise(std::span<const std::chrono::steady_clock::time_point> stamps);

// The p-th percentile (0..100) of sorted values, interpolated linearly
// between the two nearest ranks. 0 for no values.
double percentile(std::span<const double> sorted, double p);

}  // namespace frame_pacing
