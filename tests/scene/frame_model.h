// SPDX-License-Identifier: MIT
// What the screen should show, built from the pictures alone, and where the
// markers stand on a captured screen.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "picture_markers.h"
#include "platform/host/headless.h"

namespace scene_test {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// One screen as 5:6:5 pixels, top row first.
using Screen = std::vector<std::uint16_t>;

// The background with the sprite's frame and the airplane's frame drawn
// keyed on black, as a frame of the scene must look. A missing sprite or
// airplane is left out.
Screen compose(std::optional<Point> sprite, std::optional<int> plane_frame);

// Equal pixel for pixel; otherwise how many differ and where the first is.
testing::AssertionResult SameScreen(const platform::host::CapturedFrame& frame,
                                    const Screen& expected);
testing::AssertionResult SameScreen(const platform::host::CapturedFrame& a,
                                    const platform::host::CapturedFrame& b);

// Where every marker stands on one captured screen, found in one pass.
class MarkerScan {
 public:
  explicit MarkerScan(const platform::host::CapturedFrame& frame);

  // Where the picture's frame stands, when its whole marker block and
  // nothing else of that colour is on the screen.
  std::optional<Point> background() const;
  std::optional<Point> sprite() const;
  std::optional<Point> plane(int frame) const;
  // The one airplane frame on the screen, or -1 when there is none or more
  // than one.
  int plane_frame() const;

 private:
  struct Found {
    int count = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };
  std::optional<Point> place(int index, const pictures::Block& block) const;

  static constexpr int kCount = 2 + pictures::kPlaneFrames;  // background, sprite, plane frames
  std::array<Found, kCount> found_{};
};

}  // namespace scene_test
