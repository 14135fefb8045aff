// SPDX-License-Identifier: MIT
#include "scale_box.h"

#include <gtest/gtest.h>

namespace platform::host {
namespace {

struct FitCase {
  int output_width;
  int output_height;
  Rect expected;
};

TEST(FitBox, A640By480ModeFitsEachScreenWithItsAspectKept) {
  const FitCase cases[] = {
      {640, 480, {0, 0, 640, 480}},     // the mode itself
      {1280, 960, {0, 0, 1280, 960}},   // exact double
      {800, 600, {0, 0, 800, 600}},     // same aspect, 1.25
      {1280, 720, {160, 0, 960, 720}},  // wide: bars left and right
      {1920, 1080, {240, 0, 1440, 1080}},
      {1366, 768, {171, 0, 1024, 768}},  // odd bar width: the extra pixel goes right
      {1280, 1024, {0, 32, 1280, 960}},  // tall: bars above and below
      {100, 1000, {0, 462, 100, 75}},
      {1000, 1, {499, 0, 1, 1}},  // never collapses to nothing
      {1, 1, {0, 0, 1, 1}},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(fit_box(c.output_width, c.output_height, 640, 480), c.expected)
        << c.output_width << "x" << c.output_height;
  }
}

TEST(FitBox, NonPositiveSizesGiveAnEmptyRectangle) {
  const int sizes[][4] = {{0, 480, 640, 480},
                          {640, 0, 640, 480},
                          {-640, 480, 640, 480},
                          {640, 480, 0, 480},
                          {640, 480, 640, -1}};
  for (const auto& s : sizes) EXPECT_EQ(fit_box(s[0], s[1], s[2], s[3]), Rect{});
}

TEST(FitBox, LargeScreensDoNotOverflowTheArithmetic) {
  // 60000 * 40000 does not fit 32 bits; the fit must still be exact.
  EXPECT_EQ(fit_box(60000, 50000, 50000, 40000), (Rect{0, 1000, 60000, 48000}));
}

struct MapCase {
  int x;
  int y;
  Point expected;
};

TEST(OutputToMode, PositionsMapBackThroughTheShownRectangle) {
  const Rect shown{160, 0, 960, 720};  // 640 x 480 on 1280 x 720
  const MapCase cases[] = {
      {160, 0, {0, 0}},   {1119, 719, {639, 479}},  {640, 360, {320, 240}},
      {161, 1, {0, 0}},   {162, 2, {1, 1}},         // 1.5 window pixels per mode pixel
      {100, 10, {0, 6}},  {1279, 360, {639, 240}},  // on the bars: clamped
      {-50, -50, {0, 0}}, {5000, 5000, {639, 479}},
  };
  for (const MapCase& c : cases) {
    EXPECT_EQ(output_to_mode(shown, 640, 480, c.x, c.y), c.expected) << c.x << "," << c.y;
  }
}

TEST(OutputToMode, AnEmptyRectangleMapsToTheOrigin) {
  EXPECT_EQ(output_to_mode(Rect{}, 640, 480, 300, 200), Point{});
}

}  // namespace
}  // namespace platform::host
