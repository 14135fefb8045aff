// SPDX-License-Identifier: MIT
#include "interval_stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace frame_pacing {

// Turns frame timestamps into interval figures. The summary takes the differences in milliseconds,
// computes mean and deviation, then sorts them, because percentile reads its input by rank and
// does not sort. A percentile may fall between two values: for four values, p = 50 gives rank 1.5,
// halfway between the second and third.
double percentile(std::span<const double> sorted, double p) {
  if (sorted.empty()) return 0;
  const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  // At p = 100 the rank is already the last index, so the upper neighbour is capped to stay
  // inside.
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  const double fraction = rank - static_cast<double>(below);
  return sorted[below] + (sorted[above] - sorted[below]) * fraction;
}

IntervalStats summarise(std::span<const std::chrono::steady_clock::time_point> stamps) {
  IntervalStats stats;
  stats.frames = stamps.size();
  if (stamps.size() < 2) return stats;

  std::vector<double> ms;
  ms.reserve(stamps.size() - 1);
  for (std::size_t i = 1; i < stamps.size(); ++i)
    ms.push_back(std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
  stats.intervals = ms.size();

  const double n = static_cast<double>(ms.size());
  stats.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / n;
  double squares = 0;
  for (double v : ms) squares += (v - stats.mean) * (v - stats.mean);
  // Divides by n, not n - 1, so a single interval gives 0.
  stats.stddev = std::sqrt(squares / n);

  // Minimum, maximum and percentiles all depend on this order.
  std::sort(ms.begin(), ms.end());
  stats.min = ms.front();
  stats.max = ms.back();
  stats.median = percentile(ms, 50);
  stats.p5 = percentile(ms, 5);
  stats.p95 = percentile(ms, 95);
  stats.drops = static_cast<std::size_t>(
      std::count_if(ms.begin(), ms.end(), [&](double v) { return v > 1.5 * stats.median; }));
  return stats;
}

}  // namespace frame_pacing
