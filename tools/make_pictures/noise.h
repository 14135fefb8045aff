// SPDX-License-Identifier: MIT
// Deterministic noise, so the pictures come out the same on every build.
#pragma once

#include <cstdint>

namespace pictures {

// A value in [-1, 1] for each point and seed.
inline double noise(int x, int y, std::uint32_t seed = 0) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                    static_cast<std::uint32_t>(y) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<double>(h & 0xFFFFu) / 32767.5 - 1.0;
}

// A small generator for scattering things (flowers, grass).
class Scatter {
 public:
  explicit Scatter(std::uint32_t seed) : state_(seed) {}
  // A whole number in [0, n).
  int next(int n) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
  }

 private:
  std::uint32_t state_;
};

}  // namespace pictures
