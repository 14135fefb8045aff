// SPDX-License-Identifier: MIT
// GetDC and ReleaseDC: a GDI device context drawing straight into the
// surface's memory.
#include <gtest/gtest.h>
#include <quorvel.h>
#include <windows.h>

#include "device_fixture.h"
#include "platform/win32/gdi_target.h"

namespace {

using qvtest::DeviceTest;
using qvtest::Pixels;

// Draws on surfaces through GDI contexts and checks the pixels, the rules for handing contexts out
// and back, and their cleanup. The base fixture makes the device and releases the owned surfaces
// in its TearDown. The live context count saved at the start must be reached again after that, so
// a leaked context fails its test.
class SurfaceDC : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    m_gdiAtStart = platform::gdi::live_objects().device_contexts;
  }
  void TearDown() override {
    // The base releases the owned surfaces, one of which may still have its context out, so the
    // count is compared only afterwards.
    DeviceTest::TearDown();
    EXPECT_EQ(platform::gdi::live_objects().device_contexts, m_gdiAtStart);
  }
  int m_gdiAtStart = 0;
};

TEST_F(SurfaceDC, PixelsWrittenThroughGdiAreInTheSurface) {
  struct Case {
    DWORD bpp;
    COLORREF colour;
    // COLORREF keeps red in the low byte: RGB(0x12, 0x34, 0x56) is 0x00563412 but must be stored
    // as 0x00123456. The 16-bit cases use only channels of 0 and 255, which survive the round trip
    // through 5 or 6 bits.
    std::uint32_t raw;
  } cases[] = {{16, RGB(255, 0, 0), 0xF800},
               {16, RGB(0, 0, 255), 0x001F},
               {16, RGB(255, 255, 255), 0xFFFF},
               {32, RGB(0x12, 0x34, 0x56), 0x00123456}};
  for (const Case& c : cases) {
    EnterMode(640, 480, c.bpp);
    IQuorvelSurface7* surface = Offscreen(3, 2);
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), QV_OK);
    ASSERT_NE(dc, nullptr);
    SetPixel(dc, 2, 1, c.colour);
    EXPECT_EQ(GetPixel(dc, 2, 1), c.colour);
    // Must come before Pixels, whose Lock would answer QVERR_SURFACEBUSY while the context is out.
    ASSERT_EQ(surface->ReleaseDC(dc), QV_OK);
    Pixels px(surface);
    EXPECT_EQ(px.at(2, 1), c.raw) << std::hex << c.colour;
    EXPECT_EQ(px.at(0, 0), 0u);
  }
}

TEST_F(SurfaceDC, OneContextAtATime) {
  IQuorvelSurface7* surface = Offscreen(2, 2);
  IQuorvelSurface7* other = Offscreen(2, 2);
  HDC dc = nullptr;
  EXPECT_EQ(surface->GetDC(nullptr), QVERR_INVALIDPARAMS);
  EXPECT_EQ(surface->ReleaseDC(nullptr), QVERR_NODC);
  ASSERT_EQ(surface->GetDC(&dc), QV_OK);
  HDC second = nullptr;
  EXPECT_EQ(surface->GetDC(&second), QVERR_DCALREADYCREATED);
  EXPECT_EQ(second, nullptr);
  QVSURFACEDESC2 desc{};
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), QVERR_SURFACEBUSY);
  EXPECT_EQ(other->BltFast(0, 0, surface, nullptr, 0), QVERR_SURFACEBUSY);

  HDC foreign = nullptr;
  ASSERT_EQ(other->GetDC(&foreign), QV_OK);
  // The refused release leaves both contexts out, so the two releases below still succeed.
  EXPECT_EQ(surface->ReleaseDC(foreign), QVERR_NODC);
  EXPECT_EQ(other->ReleaseDC(foreign), QV_OK);
  EXPECT_EQ(surface->ReleaseDC(dc), QV_OK);
  EXPECT_EQ(surface->ReleaseDC(dc), QVERR_NODC);
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), QV_OK);
  EXPECT_EQ(surface->Unlock(nullptr), QV_OK);
}

TEST_F(SurfaceDC, ContextOutWhenLostOrReleased) {
  IQuorvelSurface7* surface = Offscreen(2, 2);
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), QV_OK);
  platform::quorvel::lose_all_surfaces();
  EXPECT_EQ(surface->ReleaseDC(dc), QV_OK);  // giving it back always works

  // A surface released with its context out deletes the context.
  IQuorvelSurface7* second = Offscreen(2, 2);
  ASSERT_EQ(second->GetDC(&dc), QV_OK);
  // Already counts the context of second, which stays out until TearDown.
  const int contexts = platform::gdi::live_objects().device_contexts;
  QVSURFACEDESC2 desc = qvtest::OffscreenDesc(2, 2);
  // Made without Offscreen, which would Own it and release it a second time in TearDown.
  IQuorvelSurface7* temporary = nullptr;
  ASSERT_EQ(m_pQuorvel->CreateSurface(&desc, &temporary, nullptr), QV_OK);
  ASSERT_EQ(temporary->GetDC(&dc), QV_OK);
  EXPECT_EQ(platform::gdi::live_objects().device_contexts, contexts + 1);
  temporary->Release();
  EXPECT_EQ(platform::gdi::live_objects().device_contexts, contexts);
}

}  // namespace
