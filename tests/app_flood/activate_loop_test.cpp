// SPDX-License-Identifier: MIT
// WM_ACTIVATE posted to the main window and dispatched by Run, with every
// low word 0..3 and any high word: 1 and 2 start the frames, 0 stops them, 3
// leaves them as they were.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "shell_fixture.h"

namespace shell_test {
namespace {

struct Step {
  WORD low;
  WORD high;
  INT expected;  // the active flag afterwards
};

struct Seen {
  INT active;
  int frames;  // frames drawn while the step lasted
};

TEST_F(ShellTest, ActivationPostedThroughRunStartsAndStopsTheFrames) {
  ASSERT_TRUE(theApp.InitInstance());
  const HWND hWnd = MainWindow();
  MSG msg;
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  ASSERT_EQ(theApp.m_scene.m_bActive, 1);

  // Every low word follows every other (and itself) once, each time with a
  // high word of its own.
  const WORD kLows[] = {0, 0, 1, 0, 2, 0, 3, 1, 1, 2, 1, 3, 2, 2, 3, 3, 0};
  std::mt19937 random(415);
  std::vector<Step> steps;
  for (WORD low : kLows) steps.push_back({low, static_cast<WORD>(random()), 0});
  INT active = 1;
  bool bThreeWhileActive = false;
  bool bThreeWhileInactive = false;
  for (Step& step : steps) {
    if (step.low == 3) (active != 0 ? bThreeWhileActive : bThreeWhileInactive) = true;
    if (step.low == WA_INACTIVE) active = 0;
    if (step.low == WA_ACTIVE || step.low == WA_CLICKACTIVE) active = 1;
    step.expected = active;
  }
  // Otherwise a 3 taken for either state could pass unnoticed.
  ASSERT_TRUE(bThreeWhileActive && bThreeWhileInactive);

  // A step lasts this many looks at the queue; each of them that finds it
  // empty is one pass that may draw.
  constexpr int kPassesPerStep = 12;
  std::vector<Seen> seen;
  int nPasses = 0;
  int nFramesAtStepStart = 0;
  std::size_t nNext = 0;
  host().onPump = [&]() {
    if (nPasses++ % kPassesPerStep != 0) return;
    if (nNext > 0)
      seen.push_back({theApp.m_scene.m_bActive, host().nPresented - nFramesAtStepStart});
    nFramesAtStepStart = host().nPresented;
    if (nNext == steps.size()) {
      ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
      ++nNext;
    } else if (nNext < steps.size()) {
      const Step& step = steps[nNext++];
      ::PostMessageA(hWnd, WM_ACTIVATE, MAKEWPARAM(step.low, step.high),
                     static_cast<LPARAM>(random()));
    }
  };

  EXPECT_EQ(theApp.Run(), 0);

  ASSERT_EQ(seen.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message()
                 << "step " << i << ": low " << steps[i].low << " high " << steps[i].high);
    EXPECT_EQ(seen[i].active, steps[i].expected);
    if (steps[i].expected != 0)
      // The pass that handled the message drew nothing; the rest each drew.
      EXPECT_GE(seen[i].frames, kPassesPerStep / 2);
    else
      EXPECT_EQ(seen[i].frames, 0);
  }
}

}  // namespace
}  // namespace shell_test
