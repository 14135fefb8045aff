// SPDX-License-Identifier: MIT
// The window's size: the scale asked for, or the largest smaller whole
// multiple that fits the usable area with its frame; centred there.
#include "window_fit.h"

#include <gtest/gtest.h>

namespace platform::host::sdl {
namespace {

struct FitCase {
  const char* what;
  int scale;
  Rect usable;
  // The second entry is the top edge. With {4, 28, 4, 4} a 1280x960 window takes 1288x992, so on
  // 1200 rows its content starts at (1200 - 992) / 2 + 28 = 132.
  Frame frame;
  // The content's place without the frame, in the same coordinates as usable, so a second screen's
  // offset is included.
  Rect expected;
};

TEST(WindowFit, TheScaleAskedForOrTheLargestThatFits) {
  // For 8x on 3840x2160 the height decides: 2160 / 480 allows 4, giving 2560x1920 at (640, 120).
  // Below 1x nothing shrinks: on 600x400 the window stays 640x480 and starts at the area's corner
  // instead of a negative offset.
  const FitCase cases[] = {
      {"2x on 1920x1200", 2, {0, 0, 1920, 1200}, {}, {320, 120, 1280, 960}},
      {"2x with a frame", 2, {0, 0, 1920, 1200}, {4, 28, 4, 4}, {320, 132, 1280, 960}},
      {"2x on a second screen", 2, {1920, 0, 1920, 1080}, {}, {2240, 60, 1280, 960}},
      {"exactly the usable area", 2, {0, 0, 1280, 960}, {}, {0, 0, 1280, 960}},
      {"a frame that does not fit at 2x", 2, {0, 0, 1280, 960}, {0, 1, 0, 0}, {320, 240, 640, 480}},
      {"2x on 1280x720 is 1x", 2, {0, 0, 1280, 720}, {}, {320, 120, 640, 480}},
      {"8x on 4K is 4x", 8, {0, 0, 3840, 2160}, {}, {640, 120, 2560, 1920}},
      {"3x below a panel is 2x", 3, {0, 40, 2560, 1400}, {}, {640, 260, 1280, 960}},
      {"1x is 1x", 1, {0, 0, 1920, 1080}, {}, {640, 300, 640, 480}},
      {"a screen smaller than the mode", 2, {0, 0, 600, 400}, {}, {0, 0, 640, 480}},
      {"scale 0 counts as 1", 0, {0, 0, 1920, 1080}, {}, {640, 300, 640, 480}},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(fit_window(c.scale, 640, 480, c.usable, c.frame), c.expected) << c.what;
  }
}

TEST(WindowFit, NoModeNoWindow) {
  // A zero or negative mode dimension gives the empty rectangle, whatever the scale.
  EXPECT_EQ(fit_window(2, 0, 480, Rect{0, 0, 1920, 1080}), Rect{});
  EXPECT_EQ(fit_window(2, 640, -1, Rect{0, 0, 1920, 1080}), Rect{});
}

}  // namespace
}  // namespace platform::host::sdl
