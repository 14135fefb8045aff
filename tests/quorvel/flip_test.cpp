// SPDX-License-Identifier: MIT
// Flip: the chain's memory changes places, the new front buffer reaches the
// host, and a frame not yet shown answers QVERR_WASSTILLDRAWING.
#include <gtest/gtest.h>
#include <quorvel.h>

#include <cstdint>

#include "device_fixture.h"

namespace {

using qvtest::DeviceTest;
using qvtest::Pixels;

class Flip : public DeviceTest {
 protected:
  void* Address(IQuorvelSurface7* surface) {
    Pixels px(surface);
    EXPECT_TRUE(px.ok());
    return px.desc().lpSurface;
  }
};

TEST_F(Flip, ExchangesMemoryAndPresentsTheNewFront) {
  MakeChain();
  void* front = Address(m_pPrimary);
  void* back = Address(m_pBack);
  {
    Pixels px(m_pBack);
    px.fill(0xF800);
    px.set(639, 479, 0x001F);
  }
  m_host->set_time_ms(500);
  ASSERT_EQ(m_pPrimary->Flip(nullptr, 0), QV_OK);
  EXPECT_EQ(Address(m_pPrimary), back);
  EXPECT_EQ(Address(m_pBack), front);

  ASSERT_EQ(m_host->frames().size(), 1u);
  const auto& frame = m_host->frames().back();
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 480);
  EXPECT_EQ(frame.presented_at_ms, 500u);
  EXPECT_EQ(frame.at(0, 0), 0xF800);
  EXPECT_EQ(frame.at(639, 479), 0x001F);

  // The second flip shows the old front buffer (black) again.
  ASSERT_EQ(m_pPrimary->Flip(nullptr, 0), QV_OK);
  ASSERT_EQ(m_host->frames().size(), 2u);
  EXPECT_EQ(m_host->frames().back().at(0, 0), 0x0000);
  EXPECT_EQ(Address(m_pPrimary), front);
}

TEST_F(Flip, StillDrawingWhileTheRefreshIsHeld) {
  MakeChain();
  m_host->set_refresh_period_ms(16);
  ASSERT_EQ(m_pPrimary->Flip(nullptr, 0), QV_OK);  // at 0
  m_host->hold_refreshes(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QVERR_WASSTILLDRAWING) << i;
  EXPECT_EQ(m_host->frames().size(), 1u);
  ASSERT_EQ(m_pPrimary->Flip(nullptr, 0), QV_OK);
  EXPECT_EQ(m_host->frames().size(), 2u);
  EXPECT_EQ(m_host->frames().back().presented_at_ms, 16u);  // the flip waited for the refresh
}

TEST_F(Flip, WaitFlagWaitsThroughHeldRefreshes) {
  MakeChain();
  m_host->hold_refreshes(5);
  EXPECT_EQ(m_pPrimary->Flip(nullptr, QVFLIP_WAIT), QV_OK);
  EXPECT_EQ(m_host->frames().size(), 1u);
  m_host->hold_refreshes(1000);  // a screen that never refreshes: the wait gives up
  EXPECT_EQ(m_pPrimary->Flip(nullptr, QVFLIP_WAIT), QVERR_WASSTILLDRAWING);
  m_host->hold_refreshes(0);
}

TEST_F(Flip, PacedAtTheModesOwnRefreshOnAFasterDisplay) {
  MakeChain();
  m_host->set_refresh_period_ms(10);  // a 100 Hz display
  // The first frame is shown at 10; each next one is due 16 2/3 ms later and
  // shown on the 10 ms refresh nearest that: 26.7 -> 30, 43.3 -> 40, 60,
  // 76.7 -> 80, 93.3 -> 90. Each flip waits for the frame before it.
  const std::uint32_t expected[] = {0, 10, 30, 40, 60, 80, 90};
  for (std::size_t i = 0; i < std::size(expected); ++i)
    ASSERT_EQ(m_pPrimary->Flip(nullptr, 0), QV_OK);
  ASSERT_EQ(m_host->frames().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(m_host->frames()[i].presented_at_ms, expected[i]) << "frame " << i;
}

TEST_F(Flip, ThirtyTwoBitModePresentsRgb565) {
  MakeChain(640, 480, 32);
  {
    Pixels px(m_pBack);
    ASSERT_EQ(px.desc().qvpfPixelFormat.dwRGBBitCount, 32u);
    px.set(0, 0, 0x00FF0000u);
    px.set(1, 0, 0x0000FF00u);
    px.set(2, 0, 0xFF0000FFu);
    px.set(3, 0, 0x00123456u);
  }
  ASSERT_EQ(m_pPrimary->Flip(nullptr, 0), QV_OK);
  const auto& frame = m_host->frames().back();
  EXPECT_EQ(frame.at(0, 0), 0xF800);
  EXPECT_EQ(frame.at(1, 0), 0x07E0);
  EXPECT_EQ(frame.at(2, 0), 0x001F);
  EXPECT_EQ(frame.at(3, 0), ((0x12 >> 3) << 11) | ((0x34 >> 2) << 5) | (0x56 >> 3));
}

TEST_F(Flip, Refusals) {
  MakeChain();
  IQuorvelSurface7* plain = Offscreen(2, 2);
  EXPECT_EQ(m_pBack->Flip(nullptr, 0), QVERR_NOTFLIPPABLE);
  EXPECT_EQ(plain->Flip(nullptr, 0), QVERR_NOTFLIPPABLE);
  EXPECT_EQ(m_pPrimary->Flip(plain, 0), QVERR_INVALIDPARAMS);
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0x80), QVERR_INVALIDPARAMS);
  EXPECT_EQ(m_pPrimary->Flip(m_pBack, 0), QV_OK);  // naming the back buffer is allowed

  QVSURFACEDESC2 desc{};
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  ASSERT_EQ(m_pBack->Lock(nullptr, &desc, 0, nullptr), QV_OK);
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QVERR_SURFACEBUSY);
  ASSERT_EQ(m_pBack->Unlock(nullptr), QV_OK);

  ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(qvtest::TestWindow(), QVSCL_NORMAL), QV_OK);
  EXPECT_EQ(m_pPrimary->Flip(nullptr, 0), QVERR_NOEXCLUSIVEMODE);
  EXPECT_EQ(m_host->frames().size(), 1u);
}

}  // namespace
