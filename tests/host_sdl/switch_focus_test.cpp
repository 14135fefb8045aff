// SPDX-License-Identifier: MIT
// A focus loss right after a switch is held; given back, the program never
// hears of it; not given back, it is handed on late; away from a switch it
// goes at once.
#include "switch_focus.h"

#include <gtest/gtest.h>

namespace platform::host::sdl {
namespace {

using Verdict = SwitchFocus::Verdict;
using std::chrono::milliseconds;
const SwitchFocus::Clock::time_point kStart{milliseconds(100000)};
constexpr auto kMoment = SwitchFocus::kMoment;

TEST(SwitchFocus, ALossGivenBackAroundASwitchIsNeverSeen) {
  SwitchFocus focus;
  focus.switched(kStart);
  EXPECT_EQ(focus.on_focus(false, kStart + milliseconds(20)), Verdict::Hold);
  EXPECT_EQ(focus.on_focus(false, kStart + milliseconds(30)), Verdict::Drop);
  EXPECT_EQ(focus.on_focus(true, kStart + milliseconds(60)), Verdict::Drop);
  EXPECT_FALSE(focus.take_late_loss(kStart + kMoment * 2));
  EXPECT_EQ(focus.on_focus(true, kStart + kMoment * 2), Verdict::Deliver);
}

TEST(SwitchFocus, ALossNotGivenBackIsHandedOnOnceTheMomentHasPassed) {
  SwitchFocus focus;
  focus.switched(kStart);
  EXPECT_EQ(focus.on_focus(false, kStart + milliseconds(20)), Verdict::Hold);
  EXPECT_FALSE(focus.take_late_loss(kStart + kMoment - milliseconds(1)));
  EXPECT_TRUE(focus.take_late_loss(kStart + kMoment));
  EXPECT_FALSE(focus.take_late_loss(kStart + kMoment * 3));
  // The gain that follows is the program's to see.
  EXPECT_EQ(focus.on_focus(true, kStart + kMoment * 3), Verdict::Deliver);
}

TEST(SwitchFocus, AwayFromASwitchEveryChangeGoesAtOnce) {
  SwitchFocus focus;
  EXPECT_EQ(focus.on_focus(false, kStart), Verdict::Deliver);
  EXPECT_EQ(focus.on_focus(true, kStart), Verdict::Deliver);
  focus.switched(kStart);
  EXPECT_EQ(focus.on_focus(false, kStart + kMoment), Verdict::Deliver);
  EXPECT_FALSE(focus.take_late_loss(kStart + kMoment * 2));
}

}  // namespace
}  // namespace platform::host::sdl
