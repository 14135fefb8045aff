// SPDX-License-Identifier: MIT
// Cooperative levels, display modes and what the host is told about them.
#include <gtest/gtest.h>
#include <quorvel.h>

#include "device_fixture.h"

namespace {

using qvtest::DeviceTest;
using qvtest::SecondTestWindow;
using qvtest::TestWindow;

// The two flags go together: the table below has each of them refused when it comes alone.
constexpr DWORD kExclusive = QVSCL_EXCLUSIVE | QVSCL_FULLSCREEN;

using CooperativeLevel = DeviceTest;

TEST_F(CooperativeLevel, FlagCombinations) {
  // The normal level does without a window, while the exclusive one needs it and has its own
  // result for a missing one. Normal together with exclusive, no level at all and an unknown bit
  // are all plain bad parameters.
  struct Case {
    HWND window;
    DWORD flags;
    HRESULT expected;
  } cases[] = {
      {nullptr, QVSCL_NORMAL, QV_OK},
      {TestWindow(), QVSCL_NORMAL, QV_OK},
      {nullptr, kExclusive, QVERR_NOHWND},
      {TestWindow(), QVSCL_EXCLUSIVE, QVERR_INVALIDPARAMS},
      {TestWindow(), QVSCL_FULLSCREEN, QVERR_INVALIDPARAMS},
      {TestWindow(), QVSCL_NORMAL | QVSCL_EXCLUSIVE | QVSCL_FULLSCREEN, QVERR_INVALIDPARAMS},
      {TestWindow(), 0, QVERR_INVALIDPARAMS},
      {TestWindow(), QVSCL_NORMAL | 0x1000, QVERR_INVALIDPARAMS},
      {TestWindow(), kExclusive | QVSCL_ALLOWREBOOT | QVSCL_NOWINDOWCHANGES, QV_OK},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_pQuorvel->SetCooperativeLevel(c.window, c.flags), c.expected)
        << std::hex << c.flags;
    // Back to the normal level after each case, so that an accepted exclusive level does not
    // colour the result of the next one.
    ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(nullptr, QVSCL_NORMAL), QV_OK);
  }
}

TEST_F(CooperativeLevel, OneExclusiveDeviceAtATime) {
  IQuorvel7* other = nullptr;
  ASSERT_EQ(QuorvelCreateEx(nullptr, reinterpret_cast<LPVOID*>(&other), IID_IQuorvel7, nullptr),
            QV_OK);
  Own(other);
  ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
  // The same device may ask again with the same window. With another window it is refused for the
  // window, and another device is refused for the level, so the two causes can be told apart.
  EXPECT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);  // again: fine
  HWND another = SecondTestWindow();
  EXPECT_EQ(m_pQuorvel->SetCooperativeLevel(another, kExclusive), QVERR_HWNDALREADYSET);
  EXPECT_EQ(other->SetCooperativeLevel(another, kExclusive), QVERR_EXCLUSIVEMODEALREADYSET);
  EXPECT_EQ(other->TestCooperativeLevel(), QVERR_EXCLUSIVEMODEALREADYSET);
  EXPECT_EQ(m_pQuorvel->TestCooperativeLevel(), QV_OK);
  // A device that does not want the screen may still take the normal level while another holds it
  // exclusively.
  EXPECT_EQ(other->SetCooperativeLevel(another, QVSCL_NORMAL), QV_OK);

  ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), QVSCL_NORMAL), QV_OK);
  EXPECT_EQ(other->SetCooperativeLevel(another, kExclusive), QV_OK);
  // The roles are now swapped, and the first device gets the refusal the second had before.
  EXPECT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive),
            QVERR_EXCLUSIVEMODEALREADYSET);
}

TEST_F(CooperativeLevel, ReleasingTheExclusiveDeviceFreesTheScreen) {
  IQuorvel7* other = nullptr;
  // This device is not handed to Own, because the test gives up its reference itself further down.
  ASSERT_EQ(QuorvelCreateEx(nullptr, reinterpret_cast<LPVOID*>(&other), IID_IQuorvel7, nullptr),
            QV_OK);
  ASSERT_EQ(other->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
  ASSERT_EQ(other->SetDisplayMode(800, 600, 16, 0, 0), QV_OK);
  EXPECT_TRUE(m_host->fullscreen());
  // The last reference goes while the device still holds the exclusive level and a mode.
  // Destroying it has to leave fullscreen and free the level, or the next device could never take
  // the screen.
  other->Release();
  EXPECT_FALSE(m_host->fullscreen());
  EXPECT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
}

using DisplayMode = DeviceTest;

TEST_F(DisplayMode, NeedsExclusiveMode) {
  // Refused both before this test has set a level and at the normal level, and the host is not
  // switched either time.
  EXPECT_EQ(m_pQuorvel->SetDisplayMode(640, 480, 16, 0, 0), QVERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(nullptr, QVSCL_NORMAL), QV_OK);
  EXPECT_EQ(m_pQuorvel->SetDisplayMode(640, 480, 16, 0, 0), QVERR_NOEXCLUSIVEMODE);
  EXPECT_FALSE(m_host->fullscreen());
}

TEST_F(DisplayMode, OfferedModesAndTheRest) {
  ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
  // Size, depth and refresh rate must match an offered mode as a whole: 480 x 640 is not turned
  // round, and 75 is refused where 60 is taken in another row. A refresh of 0 leaves the rate
  // open. Flags other than 0 are a bad parameter and not a bad mode.
  struct Case {
    DWORD width, height, bpp, refresh, flags;
    HRESULT expected;
  } cases[] = {
      {640, 480, 16, 0, 0, QV_OK},
      {800, 600, 16, 0, 0, QV_OK},
      {1024, 768, 16, 0, 0, QV_OK},
      {640, 480, 32, 0, 0, QV_OK},
      {1024, 768, 32, 60, 0, QV_OK},
      {640, 480, 8, 0, 0, QVERR_INVALIDMODE},
      {640, 480, 24, 0, 0, QVERR_INVALIDMODE},
      {320, 240, 16, 0, 0, QVERR_INVALIDMODE},
      {480, 640, 16, 0, 0, QVERR_INVALIDMODE},
      {640, 480, 16, 75, 0, QVERR_INVALIDMODE},
      {640, 480, 16, 0, 1, QVERR_INVALIDPARAMS},
  };
  for (const Case& c : cases) {
    // Clears what the case before left on the host. Without it a refused mode after an accepted
    // one would still find the host in fullscreen, and the check below would fail.
    m_host->leave_fullscreen();
    EXPECT_EQ(m_pQuorvel->SetDisplayMode(c.width, c.height, c.bpp, c.refresh, c.flags), c.expected)
        << c.width << "x" << c.height << "x" << c.bpp << " @" << c.refresh;
    EXPECT_EQ(m_host->fullscreen(), c.expected == QV_OK);
    if (c.expected == QV_OK) {
      EXPECT_EQ(m_host->fullscreen_width(), static_cast<int>(c.width));
      EXPECT_EQ(m_host->fullscreen_height(), static_cast<int>(c.height));
      QVSURFACEDESC2 mode{};
      // The caller fills in the size before the call, and the device refuses one it does not know.
      mode.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
      ASSERT_EQ(m_pQuorvel->GetDisplayMode(&mode), QV_OK);
      EXPECT_EQ(mode.dwWidth, c.width);
      EXPECT_EQ(mode.dwHeight, c.height);
      EXPECT_EQ(mode.qvpfPixelFormat.dwRGBBitCount, c.bpp);
      // Bytes in a row: 640 pixels of 16 bits give 1280, and 1024 of 32 bits give 4096.
      EXPECT_EQ(mode.lPitch, static_cast<LONG>(c.width * c.bpp / 8));
    }
  }
}

TEST_F(DisplayMode, FormatsOfTheModes) {
  // The 16-bit modes have five bits of red, six of green and five of blue. The 32-bit ones have
  // eight of each, and no mask covers the top byte.
  struct Case {
    DWORD bpp, red, green, blue;
  } cases[] = {{16, 0xF800, 0x07E0, 0x001F}, {32, 0x00FF0000, 0x0000FF00, 0x000000FF}};
  ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
  for (const Case& c : cases) {
    ASSERT_EQ(m_pQuorvel->SetDisplayMode(640, 480, c.bpp, 0, 0), QV_OK);
    QVSURFACEDESC2 mode{};
    // The full structure size is accepted as well as the documented one used in the other tests,
    // and the call must hand it back unchanged.
    mode.dwSize = sizeof(QVSURFACEDESC2);
    ASSERT_EQ(m_pQuorvel->GetDisplayMode(&mode), QV_OK);
    EXPECT_EQ(mode.dwSize, sizeof(QVSURFACEDESC2));
    EXPECT_EQ(mode.qvpfPixelFormat.dwSize, 32u);
    EXPECT_EQ(mode.qvpfPixelFormat.dwFlags, QVPF_RGB);
    EXPECT_EQ(mode.qvpfPixelFormat.dwRBitMask, c.red);
    EXPECT_EQ(mode.qvpfPixelFormat.dwGBitMask, c.green);
    EXPECT_EQ(mode.qvpfPixelFormat.dwBBitMask, c.blue);
  }
}

TEST_F(DisplayMode, BeforeAnyModeTheDesktopIs640x480x16) {
  QVSURFACEDESC2 mode{};
  mode.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  ASSERT_EQ(m_pQuorvel->GetDisplayMode(&mode), QV_OK);
  EXPECT_EQ(mode.dwWidth, 640u);
  EXPECT_EQ(mode.dwHeight, 480u);
  EXPECT_EQ(mode.qvpfPixelFormat.dwRGBBitCount, 16u);
  // 100 is neither of the two accepted sizes.
  mode.dwSize = 100;
  EXPECT_EQ(m_pQuorvel->GetDisplayMode(&mode), QVERR_INVALIDPARAMS);
  EXPECT_EQ(m_pQuorvel->GetDisplayMode(nullptr), QVERR_INVALIDPARAMS);
}

TEST_F(DisplayMode, NormalLevelAndRestoreGiveTheScreenBack) {
  ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
  ASSERT_EQ(m_pQuorvel->SetDisplayMode(800, 600, 32, 0, 0), QV_OK);
  ASSERT_EQ(m_pQuorvel->RestoreDisplayMode(), QV_OK);
  EXPECT_FALSE(m_host->fullscreen());
  QVSURFACEDESC2 mode{};
  mode.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  ASSERT_EQ(m_pQuorvel->GetDisplayMode(&mode), QV_OK);
  EXPECT_EQ(mode.dwWidth, 640u);
  EXPECT_EQ(mode.qvpfPixelFormat.dwRGBBitCount, 16u);

  // No new cooperative level is needed here: RestoreDisplayMode gives up the mode but keeps the
  // exclusive level. Going to the normal level, below, gives up both.
  ASSERT_EQ(m_pQuorvel->SetDisplayMode(1024, 768, 16, 0, 0), QV_OK);
  EXPECT_TRUE(m_host->fullscreen());
  ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), QVSCL_NORMAL), QV_OK);
  EXPECT_FALSE(m_host->fullscreen());
  ASSERT_EQ(m_pQuorvel->GetDisplayMode(&mode), QV_OK);
  EXPECT_EQ(mode.dwWidth, 640u);
}

// A host that refuses the mode (no such window, say) fails the call and
// leaves the device as it was.
TEST_F(DisplayMode, HostRefusalFails) {
  // Maps whatever window it is given to an id the host has not handed out, so the host has nothing
  // to switch to fullscreen.
  platform::quorvel::set_window_resolver([](HWND) { return platform::host::WindowId{99}; });
  // This still succeeds, as the host's refusal comes out with the mode and not with the level.
  ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), kExclusive), QV_OK);
  EXPECT_EQ(m_pQuorvel->SetDisplayMode(800, 600, 16, 0, 0), QVERR_GENERIC);
  QVSURFACEDESC2 desc = qvtest::PrimaryDesc();
  IQuorvelSurface7* primary = nullptr;
  // The result for an exclusive device with no mode set, which shows that the refused mode was not
  // kept.
  EXPECT_EQ(m_pQuorvel->CreateSurface(&desc, &primary, nullptr), QVERR_INVALIDMODE);

  const auto window = m_host->create_window(platform::host::WindowSpec{});
  // The level is not set again, so the next SetDisplayMode has to look the window up anew through
  // this resolver. The id is captured by value and does not depend on the local variable.
  platform::quorvel::set_window_resolver([window](HWND) { return window; });
  EXPECT_EQ(m_pQuorvel->SetDisplayMode(800, 600, 16, 0, 0), QV_OK);
  // The resolver is set through a free function and not on the device, so it would outlast this
  // test if it were not emptied.
  platform::quorvel::set_window_resolver({});
}

}  // namespace
