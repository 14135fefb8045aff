// SPDX-License-Identifier: MIT
// Which screen the display setting picks, and the line that names the
// screens there are when it picks none.
#include "screens.h"

#include <gtest/gtest.h>

namespace platform::host::sdl {
namespace {

const std::vector<Screen> kTwo = {
    {"HDMI-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}},
    {"DP-2", {1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}},
};

TEST(Screens, TheSettingPicksItsScreenOrTheFirst) {
  EXPECT_EQ(choose_screen(-1, kTwo), 0u);
  EXPECT_EQ(choose_screen(0, kTwo), 0u);
  EXPECT_EQ(choose_screen(1, kTwo), 1u);
  EXPECT_EQ(choose_screen(2, kTwo), std::nullopt);
  EXPECT_EQ(choose_screen(63, kTwo), std::nullopt);
  EXPECT_EQ(choose_screen(-1, {}), std::nullopt);
  EXPECT_EQ(choose_screen(0, {}), std::nullopt);
}

TEST(Screens, ANumberOutOfRangeIsToldTheScreensThereAre) {
  EXPECT_EQ(no_such_screen(7, kTwo),
            "--display=7: there are 2 screens: 0 HDMI-1 1920x1080, 1 DP-2 1280x1024");
  EXPECT_EQ(no_such_screen(1, {kTwo[0]}), "--display=1: there is 1 screen: 0 HDMI-1 1920x1080");
  EXPECT_EQ(no_such_screen(3, {Screen{"", {0, 0, 800, 600}, {0, 0, 800, 600}}}),
            "--display=3: there is 1 screen: 0 unnamed 800x600");
  EXPECT_EQ(no_such_screen(0, {}), "--display=0: no screen can be found");
}

TEST(Screens, AWindowIsOnTheScreenOfItsCentre) {
  EXPECT_EQ(screen_of(Rect{100, 100, 1280, 960}, kTwo), 0u);
  EXPECT_EQ(screen_of(Rect{2000, 10, 640, 480}, kTwo), 1u);
  // Across the seam, its centre on the second.
  EXPECT_EQ(screen_of(Rect{1500, 0, 1280, 960}, kTwo), 1u);
  // Centre off every screen: the one it overlaps most.
  EXPECT_EQ(screen_of(Rect{1800, 1000, 1000, 200}, kTwo), 1u);
  EXPECT_EQ(screen_of(Rect{-5000, -5000, 10, 10}, kTwo), 0u);
  EXPECT_EQ(screen_of(Rect{0, 0, 10, 10}, {}), std::nullopt);
}

}  // namespace
}  // namespace platform::host::sdl
