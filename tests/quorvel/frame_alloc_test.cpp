// SPDX-License-Identifier: MIT
// A frame's device calls (opaque blit, keyed blit, flip, a flip that finds
// the screen busy) allocate nothing once the host's capture is warm.
#include <gtest/gtest.h>
#include <quorvel.h>

#include "device_fixture.h"
#include "tests/support/alloc_counter.h"

namespace {

using FrameAllocation = qvtest::DeviceTest;

TEST_F(FrameAllocation, NothingAllocatedPerFrame) {
  MakeChain();
  IQuorvelSurface7* background = Offscreen(640, 480);
  IQuorvelSurface7* sprite = Offscreen(150, 100);
  qvtest::FillPattern(sprite, 0);
  QVCOLORKEY key{0, 0x20};
  ASSERT_EQ(sprite->SetColorKey(QVCKEY_SRCBLT, &key), QV_OK);
  m_host->set_frame_limit(2);
  m_host->set_refresh_period_ms(16);
  RECT part{0, 0, 150, 100};
  auto frame = [&] {
    EXPECT_EQ(m_pBack->BltFast(0, 0, background, nullptr, QVBLTFAST_NOCOLORKEY), QV_OK);
    EXPECT_EQ(m_pBack->BltFast(100, 200, sprite, &part, QVBLTFAST_SRCCOLORKEY), QV_OK);
    EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QV_OK);
  };
  frame();
  frame();  // the capture is at its limit from here on
  const std::size_t before = qv_test::allocation_count();
  for (int i = 0; i < 10; ++i) frame();
  m_host->hold_refreshes(1);
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QVERR_WASSTILLDRAWING);
  EXPECT_EQ(qv_test::allocation_count() - before, 0u);
  EXPECT_EQ(m_host->frames().back().presented_at_ms, 11u * 16u);
}

}  // namespace
