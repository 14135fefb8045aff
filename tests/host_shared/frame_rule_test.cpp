// SPDX-License-Identifier: MIT
// The one frame rule every host holds a presented frame to.
#include "frame_rule.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mode_limits.h"

namespace platform::host {
namespace {

// Builds small views over local pixel arrays, each given as pixel pointer, width, height and pitch
// in bytes, and puts them through CheckedFrame::check. The pointer names the top row on screen, so
// a negative pitch walks back through memory from there. The first test asks only whether check
// gives a value. The second unwraps that value and reads pixels through row(y), which hides the
// direction from the caller.
TEST(FrameRule, TakesFramesOfWholeRowsEitherWayUpAndNothingElse) {
  // Rows of 4 pixels; frames of 3 x 2 read them with one pixel of padding.
  std::vector<std::uint16_t> memory(16, 0);
  const std::uint16_t* top = memory.data();
  const std::uint16_t* bottom_up_top = memory.data() + 4;  // its bottom row is memory's first
  const auto* odd_address =
      reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const unsigned char*>(top) + 1);
  // A pitch of 8 bytes is 4 pixels, and a row of 3 needs 6, so 4 is too short. INT_MAX + 1 is
  // even, so the odd-pitch rule cannot be what refuses it. The limit is on magnitude: -2147483648
  // would fit an int and is still refused. PTRDIFF_MIN has no positive counterpart, so plain
  // negation would overflow.
  const struct {
    const char* what;
    FrameView view;
    bool taken;
  } cases[] = {
      {"top-down, padded", {top, 3, 2, 8}, true},
      {"top-down, rows touching", {top, 4, 2, 8}, true},
      {"bottom-up, padded", {bottom_up_top, 3, 2, -8}, true},
      {"bottom-up, rows touching", {bottom_up_top, 4, 2, -8}, true},
      {"largest side", {top, 1, kLargestModeSide, 2}, true},
      {"no pixels", {nullptr, 3, 2, 8}, false},
      {"pixels between words", {odd_address, 3, 2, 8}, false},
      {"no width", {top, 0, 2, 8}, false},
      {"negative height", {top, 3, -1, 8}, false},
      {"wider than any mode", {top, kLargestModeSide + 1, 1, (kLargestModeSide + 1) * 2}, false},
      {"taller than any mode", {top, 1, kLargestModeSide + 1, 2}, false},
      {"pitch short of a row", {top, 3, 2, 4}, false},
      {"bottom-up pitch short of a row", {bottom_up_top, 3, 2, -4}, false},
      {"no pitch", {top, 3, 2, 0}, false},
      {"odd pitch", {top, 3, 2, 7}, false},
      {"odd bottom-up pitch", {bottom_up_top, 3, 2, -7}, false},
      {"pitch past int", {top, 3, 2, static_cast<std::ptrdiff_t>(INT_MAX) + 1}, false},
      {"bottom-up pitch past int",
       {bottom_up_top, 3, 2, -static_cast<std::ptrdiff_t>(INT_MAX) - 1},
       false},
      {"most negative pitch", {bottom_up_top, 3, 2, PTRDIFF_MIN}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckedFrame::check(c.view).has_value(), c.taken) << c.what;
}

TEST(FrameRule, RowsRunTopFirstWhicheverWayTheMemoryRuns) {
  // Memory rows {1,2,_}, {3,4,_}, {5,6,_}: top-down they are rows 0..2,
  // bottom-up (starting at the last) rows 2..0.
  const std::uint16_t memory[9] = {1, 2, 0, 3, 4, 0, 5, 6, 0};
  const CheckedFrame down = CheckedFrame::check({memory, 2, 3, 6}).value();
  const CheckedFrame up = CheckedFrame::check({memory + 6, 2, 3, -6}).value();
  // For y = 1 both views meet on the middle row {3,4}; for y = 2 down reads 5 and up reads 1.
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(down.row(y)[0], 1 + 2 * y) << y;
    EXPECT_EQ(up.row(y)[0], 5 - 2 * y) << y;
    EXPECT_EQ(up.row(y)[1], 6 - 2 * y) << y;
  }
  EXPECT_TRUE(down.top_down());
  EXPECT_FALSE(up.top_down());
  EXPECT_EQ(down.pitch_pixels(), 3);
  EXPECT_EQ(up.pitch_pixels(), -3);
  // Two pixels of 2 bytes: the padding pixel counts in the pitch, not in the row.
  EXPECT_EQ(up.row_bytes(), 4u);
}

}  // namespace
}  // namespace platform::host
