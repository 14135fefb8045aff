// SPDX-License-Identifier: MIT
// Lock and Unlock: the description they fill, the address they give, and
// what a locked surface refuses.
#include <gtest/gtest.h>
#include <quorvel.h>

#include <cstdint>

#include "device_fixture.h"

namespace {

using qvtest::DeviceTest;

using Lock = DeviceTest;

// Runs once per pixel format, because pitch and colour masks both follow the mode's depth while
// the 7 by 3 size stays the same.
TEST_F(Lock, FillsTheDescription) {
  struct Case {
    DWORD bpp;
    DWORD red, green, blue;
  } cases[] = {{16, 0xF800, 0x07E0, 0x001F}, {32, 0x00FF0000, 0x0000FF00, 0x000000FF}};
  for (const Case& c : cases) {
    EnterMode(640, 480, c.bpp);
    IQuorvelSurface7* surface = Offscreen(7, 3);
    QVSURFACEDESC2 desc{};
    desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    desc.dwWidth = 12345;  // stale values must not survive
    ASSERT_EQ(surface->Lock(nullptr, &desc, QVLOCK_WAIT, nullptr), QV_OK);
    EXPECT_EQ(desc.dwSize, QVSURFACEDESC2_DOCUMENTED_SIZE);
    EXPECT_EQ(desc.dwWidth, 7u);
    EXPECT_EQ(desc.dwHeight, 3u);
    // Rows are padded to a multiple of 4 bytes: 7 pixels of 2 bytes make 14, rounded up to 16,
    // while 7 of 4 bytes make 28, which needs no padding.
    const LONG expected_pitch = c.bpp == 16 ? 16 : 28;
    EXPECT_EQ(desc.lPitch, expected_pitch);
    EXPECT_NE(desc.lpSurface, nullptr);
    // The mask keeps just the five flags checked here, so further flags in the description do not
    // fail the test.
    EXPECT_EQ(
        desc.dwFlags & (QVSD_WIDTH | QVSD_HEIGHT | QVSD_PITCH | QVSD_LPSURFACE | QVSD_PIXELFORMAT),
        QVSD_WIDTH | QVSD_HEIGHT | QVSD_PITCH | QVSD_LPSURFACE | QVSD_PIXELFORMAT);
    EXPECT_EQ(desc.qvpfPixelFormat.dwSize, 32u);
    EXPECT_EQ(desc.qvpfPixelFormat.dwFlags, QVPF_RGB);
    EXPECT_EQ(desc.qvpfPixelFormat.dwRGBBitCount, c.bpp);
    EXPECT_EQ(desc.qvpfPixelFormat.dwRBitMask, c.red);
    EXPECT_EQ(desc.qvpfPixelFormat.dwGBitMask, c.green);
    EXPECT_EQ(desc.qvpfPixelFormat.dwBBitMask, c.blue);
    EXPECT_EQ(desc.qvpfPixelFormat.dwRGBAlphaBitMask, 0u);
    EXPECT_EQ(surface->Unlock(nullptr), QV_OK);
  }
}

TEST_F(Lock, AddressIsPixelZeroZeroAndWritesStay) {
  IQuorvelSurface7* surface = Offscreen(3, 2);
  {
    // The inner block ends the helper's hold on the surface before the Lock below, which would
    // otherwise answer QVERR_SURFACEBUSY.
    qvtest::Pixels px(surface);
    ASSERT_TRUE(px.ok());
    px.set(0, 0, 0x1234);
    px.set(2, 1, 0xABCD);
  }
  QVSURFACEDESC2 desc{};
  desc.dwSize = sizeof(QVSURFACEDESC2);
  ASSERT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), QV_OK);
  const auto* bytes = static_cast<const std::uint8_t*>(desc.lpSurface);
  // Pixels are little-endian 16-bit values: bytes 0x34 and 0x12 combine to 0x1234.
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 0x1234);
  // Pixel (2, 1) lies one pitch down and 2 pixels of 2 bytes along, hence the offset of lPitch +
  // 4.
  EXPECT_EQ(bytes[desc.lPitch + 4] | (bytes[desc.lPitch + 5] << 8), 0xABCD);
  ASSERT_EQ(surface->Unlock(nullptr), QV_OK);

  // Right and bottom are exclusive, so this rectangle is the single pixel (2, 1), the last of the
  // 3 by 2 surface.
  RECT inner{2, 1, 3, 2};
  ASSERT_EQ(surface->Lock(&inner, &desc, 0, nullptr), QV_OK);
  // A partial lock points at the rectangle's top left pixel, not at the surface's. The comparison
  // with the address from the first lock also requires the memory to stay in place between locks.
  EXPECT_EQ(desc.lpSurface, bytes + desc.lPitch + 4);
  ASSERT_EQ(surface->Unlock(nullptr), QV_OK);
}

TEST_F(Lock, RefusalsAndBusyState) {
  IQuorvelSurface7* surface = Offscreen(4, 4);
  IQuorvelSurface7* other = Offscreen(4, 4);
  QVSURFACEDESC2 desc{};
  desc.dwSize = 120;
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), QVERR_INVALIDPARAMS);
  EXPECT_EQ(surface->Lock(nullptr, nullptr, 0, nullptr), QVERR_INVALIDPARAMS);
  // With an accepted size from here on, each refusal below is due to the one argument that is
  // wrong.
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0x100, nullptr), QVERR_INVALIDPARAMS);
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0, reinterpret_cast<HANDLE>(1)), QVERR_INVALIDPARAMS);
  // On a 4 by 4 surface these are, in turn, one column too wide, negative on the left, empty in
  // width, and upside down (top 3, bottom 2).
  const RECT bad[] = {{0, 0, 5, 1}, {-1, 0, 1, 1}, {2, 2, 2, 3}, {0, 3, 1, 2}};
  for (RECT r : bad) EXPECT_EQ(surface->Lock(&r, &desc, 0, nullptr), QVERR_INVALIDRECT);
  // None of the refused calls may leave the surface locked.
  EXPECT_EQ(surface->Unlock(nullptr), QVERR_NOTLOCKED);

  ASSERT_EQ(surface->Lock(nullptr, &desc, QVLOCK_WAIT, nullptr), QV_OK);
  // QVLOCK_WAIT does not wait for the surface's own lock to end. On a single thread such a wait
  // would not return.
  EXPECT_EQ(surface->Lock(nullptr, &desc, QVLOCK_WAIT, nullptr), QVERR_SURFACEBUSY);
  // A locked surface is refused both as destination and, in the next line, as source, even though
  // the other surface is free.
  EXPECT_EQ(surface->BltFast(0, 0, other, nullptr, 0), QVERR_SURFACEBUSY);
  EXPECT_EQ(other->BltFast(0, 0, surface, nullptr, 0), QVERR_SURFACEBUSY);
  HDC dc = nullptr;
  EXPECT_EQ(surface->GetDC(&dc), QVERR_SURFACEBUSY);
  EXPECT_EQ(dc, nullptr);
  EXPECT_EQ(surface->Unlock(nullptr), QV_OK);
  // Locks do not nest: one Unlock ends the lock, so the refused second Lock was not counted.
  EXPECT_EQ(surface->Unlock(nullptr), QVERR_NOTLOCKED);
  EXPECT_EQ(surface->BltFast(0, 0, other, nullptr, 0), QV_OK);
}

TEST_F(Lock, GetSurfaceDescNeedsNoLock) {
  IQuorvelSurface7* surface = Offscreen(5, 6);
  QVSURFACEDESC2 desc{};
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  ASSERT_EQ(surface->GetSurfaceDesc(&desc), QV_OK);
  EXPECT_EQ(desc.dwWidth, 5u);
  EXPECT_EQ(desc.dwHeight, 6u);
  // 5 pixels of 2 bytes make 10, padded to 12. The pitch is known without a lock, but the address
  // stays null.
  EXPECT_EQ(desc.lPitch, 12);
  EXPECT_EQ(desc.qvpfPixelFormat.dwRGBBitCount, 16u);
  EXPECT_EQ(desc.lpSurface, nullptr);
  desc.dwSize = 0;
  EXPECT_EQ(surface->GetSurfaceDesc(&desc), QVERR_INVALIDPARAMS);
  EXPECT_EQ(surface->GetSurfaceDesc(nullptr), QVERR_INVALIDPARAMS);
}

TEST_F(Lock, ColorKeySetGetRemove) {
  IQuorvelSurface7* surface = Offscreen(2, 2);
  QVCOLORKEY key{};
  EXPECT_EQ(surface->GetColorKey(QVCKEY_SRCBLT, &key), QVERR_NOCOLORKEY);
  QVCOLORKEY set{0x0010, 0x0020};
  ASSERT_EQ(surface->SetColorKey(QVCKEY_SRCBLT, &set), QV_OK);
  ASSERT_EQ(surface->GetColorKey(QVCKEY_SRCBLT, &key), QV_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0x10u);
  EXPECT_EQ(key.dwColorSpaceHighValue, 0x20u);
  QVSURFACEDESC2 desc{};
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  ASSERT_EQ(surface->GetSurfaceDesc(&desc), QV_OK);
  // The key is reported through the surface description as well as through GetColorKey, and the
  // flag tells that it is present.
  EXPECT_EQ(desc.dwFlags & QVSD_CKSRCBLT, QVSD_CKSRCBLT);
  EXPECT_EQ(desc.qvckCKSrcBlt.dwColorSpaceHighValue, 0x20u);

  // The key is an inclusive range, so a low value of 3 above a high value of 2 is refused.
  QVCOLORKEY reversed{3, 2};
  EXPECT_EQ(surface->SetColorKey(QVCKEY_SRCBLT, &reversed), QVERR_INVALIDPARAMS);
  EXPECT_EQ(surface->SetColorKey(QVCKEY_DESTBLT, &set), QVERR_UNSUPPORTED);
  EXPECT_EQ(surface->SetColorKey(0, &set), QVERR_INVALIDPARAMS);
  EXPECT_EQ(surface->GetColorKey(QVCKEY_SRCBLT, nullptr), QVERR_INVALIDPARAMS);
  ASSERT_EQ(surface->GetColorKey(QVCKEY_SRCBLT, &key), QV_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0x10u);  // refusals changed nothing

  // A null key removes the one that is set, after which GetColorKey answers as it did before the
  // first SetColorKey.
  ASSERT_EQ(surface->SetColorKey(QVCKEY_SRCBLT, nullptr), QV_OK);
  EXPECT_EQ(surface->GetColorKey(QVCKEY_SRCBLT, &key), QVERR_NOCOLORKEY);
}

}  // namespace
