// SPDX-License-Identifier: MIT
// When a focus loss of the exclusive-mode window still calls for a minimise:
// not when the loss came from the user's own minimise, nor after a restore
// or a focus that came later.
#include "session/focus_minimise.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace platform::host::sdl {
namespace {

using Change = FocusMinimise::Change;
using std::chrono::milliseconds;
// A fixed origin instead of the real time: the policy is told the time with each call, so these
// tests never sleep.
const FocusMinimise::Clock::time_point kStart{};
constexpr auto kSettle = FocusMinimise::kSettle;

// One change reported to the policy, at an offset from kStart; steps are listed in order of time.
struct Step {
  milliseconds at;
  Change change;
};

// Feeds the steps; whether a minimise is due once things settle.
bool minimised(std::initializer_list<Step> steps) {
  // A new policy for each case, so no loss is carried over from the one before.
  FocusMinimise policy;
  for (const Step& step : steps) policy.on_change(step.change, kStart + step.at);
  // Asked once, ten seconds in, well after the last step of each case, so only a loss still
  // standing then gives true.
  return policy.take_due(kStart + milliseconds(10000));
}

TEST(FocusMinimise, OnlyALossNothingElseExplainsEndsMinimised) {
  const struct {
    const char* what;
    std::initializer_list<Step> steps;
    bool minimise;
  } cases[] = {
      {"focus to another program", {{milliseconds(0), Change::FocusLost}}, true},
      {"the user's own minimise",
       {{milliseconds(0), Change::FocusLost}, {milliseconds(100), Change::Minimized}},
       false},
      {"minimise then restore at once",
       {{milliseconds(0), Change::FocusLost},
        {milliseconds(5), Change::Hidden},
        {milliseconds(6), Change::Minimized},
        {milliseconds(7), Change::Restored},
        {milliseconds(8), Change::FocusGained}},
       false},
      {"the focus came back",
       {{milliseconds(0), Change::FocusLost}, {milliseconds(50), Change::FocusGained}},
       false},
      {"restored before the minimise fell due",
       {{milliseconds(0), Change::FocusLost}, {milliseconds(200), Change::Restored}},
       false},
      {"lost again after a restore",
       {{milliseconds(0), Change::FocusLost},
        {milliseconds(10), Change::Minimized},
        {milliseconds(20), Change::Restored},
        {milliseconds(30), Change::FocusGained},
        {milliseconds(40), Change::FocusLost}},
       true},
      {"never lost",
       {{milliseconds(0), Change::FocusGained}, {milliseconds(10), Change::Restored}},
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(minimised(c.steps), c.minimise) << c.what;
}

TEST(FocusMinimise, FallsDueOnceAfterTheSettleTimeOfTheFirstLoss) {
  FocusMinimise policy;
  policy.on_change(Change::FocusLost, kStart);
  // A repeated loss does not restart the wait: the minimise falls due at kSettle, not 100 ms
  // later.
  policy.on_change(Change::FocusLost, kStart + milliseconds(100));
  // Asking too early gives false and must not use up the pending minimise.
  EXPECT_FALSE(policy.take_due(kStart + kSettle - milliseconds(1)));
  EXPECT_TRUE(policy.pending());
  // The limit itself counts as due, and taking it clears it, so the next call gives false and the
  // window is minimised once.
  EXPECT_TRUE(policy.take_due(kStart + kSettle));
  EXPECT_FALSE(policy.take_due(kStart + kSettle + milliseconds(1)));
  EXPECT_FALSE(policy.pending());
}

// The host asks at every pump, many times a frame: a window manager that
// reports the user's own minimise some 100 ms after the loss must find no
// minimise of ours already made, nor one that falls due meanwhile.
TEST(FocusMinimise, AskedAtEveryPumpItWaitsForTheWindowManagersReport) {
  FocusMinimise policy;
  policy.on_change(Change::FocusLost, kStart);
  for (milliseconds at(0); at < milliseconds(100); at += milliseconds(1))
    EXPECT_FALSE(policy.take_due(kStart + at)) << at.count() << " ms after the loss";
  policy.on_change(Change::Minimized, kStart + milliseconds(100));
  for (milliseconds at(100); at < milliseconds(1000); at += milliseconds(1))
    ASSERT_FALSE(policy.take_due(kStart + at)) << at.count() << " ms after the loss";
}

TEST(FocusMinimise, CancelDropsAPendingMinimise) {
  FocusMinimise policy;
  policy.on_change(Change::FocusLost, kStart);
  policy.cancel();
  // Twice the settle time, so the false comes from the cancel and not from asking too early.
  EXPECT_FALSE(policy.take_due(kStart + 2 * kSettle));
}

}  // namespace
}  // namespace platform::host::sdl
