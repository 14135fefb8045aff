// SPDX-License-Identifier: MIT
// The box each scale gives: the one rule the SDL, headless and web hosts
// share, so a mistake here moves the picture and the mouse on all three.
#include "scale_box.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform::host {
namespace {

using settings::Scale;

// Checks both directions of the scaling rule: scale_box places a mode's picture in the output, and
// output_to_mode takes an output point back to a mode pixel. Each expected box is the shown
// rectangle as x, y, width, height, then a picture size and a flag, which in this table is true
// only where Sharp goes through 2x. Fit on 320x200 gives 200 * 640 / 480 = 266.7, rounded to 267,
// and (320 - 267) / 2 = 26 on the left. A size without pixels gives the empty box.
TEST(ScaleBox, EachScaleGivesItsBox) {
  const struct {
    const char* what;
    Scale scale;
    int output_width, output_height, mode_width, mode_height;
    ScaleBox box;
  } cases[] = {
      {"fit, height-bound",
       Scale::Fit,
       1920,
       1080,
       640,
       480,
       {{240, 0, 1440, 1080}, 1440, 1080, false}},
      {"fit, width-bound",
       Scale::Fit,
       1280,
       1024,
       640,
       480,
       {{0, 32, 1280, 960}, 1280, 960, false}},
      {"integer: 2x centred",
       Scale::Integer,
       1920,
       1080,
       640,
       480,
       {{320, 60, 1280, 960}, 1280, 960, false}},
      {"integer: odd spare rounds left",
       Scale::Integer,
       1921,
       1081,
       640,
       480,
       {{320, 60, 1280, 960}, 1280, 960, false}},
      {"integer: 1x", Scale::Integer, 1279, 959, 640, 480, {{319, 239, 640, 480}, 640, 480, false}},
      {"integer: the narrow side decides",
       Scale::Integer,
       3000,
       500,
       640,
       480,
       {{1180, 10, 640, 480}, 640, 480, false}},
      {"integer below 1x: fit's box",
       Scale::Integer,
       320,
       200,
       640,
       480,
       {{26, 0, 267, 200}, 267, 200, false}},
      {"sharp: fitted, through 2x",
       Scale::Sharp,
       1920,
       1080,
       640,
       480,
       {{240, 0, 1440, 1080}, 1280, 960, true}},
      {"sharp at a whole multiple: integer",
       Scale::Sharp,
       1280,
       960,
       640,
       480,
       {{0, 0, 1280, 960}, 1280, 960, false}},
      {"sharp below 1x: fit's box",
       Scale::Sharp,
       320,
       200,
       640,
       480,
       {{26, 0, 267, 200}, 267, 200, false}},
      {"stretch", Scale::Stretch, 1920, 1080, 640, 480, {{0, 0, 1920, 1080}, 1920, 1080, false}},
      {"no output", Scale::Integer, 0, 1080, 640, 480, {}},
      {"no mode", Scale::Sharp, 1920, 1080, 640, -1, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scale_box(c.scale, c.output_width, c.output_height, c.mode_width, c.mode_height),
              c.box)
        << c.what;
}

TEST(ScaleBox, FitIsTheLetterboxOfOldForEverySize) {
  // Fit must keep today's picture: the aspect-kept box, the scaled side
  // rounded to the nearest pixel, centred with the odd pixel on the right.
  for (int ow = 1; ow <= 300; ow += 7) {
    for (int oh = 1; oh <= 300; oh += 11) {
      const Rect box = scale_box(Scale::Fit, ow, oh, 640, 480).shown;
      // Compares ow / 640 with oh / 480 by cross-multiplying, so no fraction is lost; a tie counts
      // as width-bound.
      const bool width_bound = ow * 480 <= oh * 640;
      const int w = width_bound ? ow : std::max(1, (oh * 640 + 240) / 480);
      // Adding half the divisor rounds to nearest. For 50x56, (50 * 480 + 320) / 640 = 38, and the
      // box is {0, 9, 50, 38}.
      const int h = width_bound ? std::max(1, (ow * 480 + 320) / 640) : oh;
      // ASSERT ends the test at the first wrong size, so one broken rule does not report every
      // size in the sweep.
      ASSERT_EQ(box, (Rect{(ow - w) / 2, (oh - h) / 2, w, h})) << ow << "x" << oh;
    }
  }
}

TEST(OutputToMode, FollowsEachBoxAndClampsTheBars) {
  const Rect integer = scale_box(Scale::Integer, 1920, 1080, 640, 480).shown;
  const Rect stretch = scale_box(Scale::Stretch, 1920, 1080, 640, 480).shown;
  // The integer box starts at (320, 60) and shows each mode pixel as 2x2, so 321 is still column 0
  // and 322 is column 1. Its last column is 320 + 1279 = 1599; points in the bars, such as 10 or
  // 1900, go to the nearest edge pixel. Stretched, x = 3 gives 3 * 640 / 1920 = 1, while y = 2
  // gives 2 * 480 / 1080, rounded down to 0.
  const struct {
    Rect shown;
    int x, y;
    Point mode;
  } cases[] = {
      {integer, 320, 60, {0, 0}},        {integer, 321, 61, {0, 0}},
      {integer, 322, 62, {1, 1}},        {integer, 1599, 1019, {639, 479}},
      {integer, 10, 10, {0, 0}},         {integer, 1900, 1070, {639, 479}},
      {stretch, 0, 0, {0, 0}},           {stretch, 3, 2, {1, 0}},
      {stretch, 1919, 1079, {639, 479}}, {stretch, 960, 540, {320, 240}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(output_to_mode(c.shown, 640, 480, c.x, c.y), c.mode) << c.x << "," << c.y;
}

}  // namespace
}  // namespace platform::host
