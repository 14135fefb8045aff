// SPDX-License-Identifier: MIT
// MatchGdiColor and SetKeyColor against a fake surface whose device context
// is real: the probe's writes and the put-back land in test memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "display/bitmap_surface.h"
#include "display_test_support.h"
#include "tests/support/quorvel_mocks.h"

namespace qvtest {
namespace {

// Tests how a GDI colour is turned into the surface's own pixel value, and how that value becomes
// the colour key. The conversion draws the colour on the top-left pixel through a device context,
// locks the surface to read the stored word, then puts the old pixel back through a second device
// context. The fake surface answers the calls, while Pixels565 supplies real memory behind them,
// so both the call order and the bytes can be checked. SetKeyColor runs that conversion twice and
// passes both results to SetColorKey.
const std::uint16_t kOriginal = kBlue565;
// Differs from every colour the tests draw, so a write or read that spills into the second pixel
// shows.
const std::uint16_t kNeighbour = 0xA5A5;

class MatchGdiColorTest : public LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    // The tests draw through this device context, so without it nothing below would mean anything.
    ASSERT_NE(m_pixels.dc(), nullptr);
    m_pixels.set(0, 0, kOriginal);
    m_surface.m_pSurface = &m_fake;
  }
  void TearDown() override {
    // Detaches the fake, so the surface object holds no pointer to it when its destructor runs
    // after this.
    m_surface.m_pSurface = nullptr;
    LeakCheckedTest::TearDown();
  }

  // The device context is handed out even with a failing result, so code that ignored the result
  // would visibly draw on the pixel.
  void ExpectGetDc(HRESULT result) {
    EXPECT_CALL(m_fake, GetDC(_)).WillOnce(DoAll(SetArgPointee<0>(m_pixels.dc()), Return(result)));
  }
  void ExpectReleaseDc() { EXPECT_CALL(m_fake, ReleaseDC(m_pixels.dc())).WillOnce(Return(S_OK)); }
  // Lock over the test memory; `seen` receives the top-left pixel at that moment.
  void ExpectLock(HRESULT result, std::uint16_t* seen = nullptr) {
    EXPECT_CALL(m_fake, Lock(nullptr, _, 1u, nullptr))
        .WillOnce(Invoke([this, result, seen](LPRECT, LPQVSURFACEDESC2 desc, DWORD, HANDLE) {
          // The caller must fill in the structure size before it calls Lock.
          EXPECT_EQ(desc->dwSize, 124u);
          // Sampled during the call, because the pixel has been put back by the time the test can
          // look.
          if (seen != nullptr) *seen = m_pixels.at(0, 0);
          // A failed Lock describes no memory, so the caller has nothing it could read.
          if (result == QV_OK) m_pixels.describe(desc);
          return result;
        }));
  }
  void ExpectUnlock() { EXPECT_CALL(m_fake, Unlock(nullptr)).WillOnce(Return(S_OK)); }

  Pixels565 m_pixels{2, 1, kNeighbour};
  // Strict, so a call without an expectation fails the test. Leaving out ExpectReleaseDc() or
  // ExpectUnlock() therefore asserts that the call does not happen.
  StrictMock<MockSurface> m_fake;
  CBitmapSurface m_surface;
};

TEST_F(MatchGdiColorTest, ProbesTheTopLeftPixelReadsItBackAndPutsItBack) {
  std::uint16_t underLock = 0;
  {
    // Expectations made while this object lives must be met in the order written.
    InSequence order;
    ExpectGetDc(QV_OK);
    ExpectReleaseDc();
    ExpectLock(QV_OK, &underLock);
    ExpectUnlock();
    ExpectGetDc(QV_OK);
    ExpectReleaseDc();
  }
  // The neighbour's bytes in the word read are masked off by the bit count.
  EXPECT_EQ(m_surface.MatchGdiColor(RGB(255, 0, 0)), 0xF800u);
  // Red was already in memory at the Lock, so the value returned is what GDI really stored.
  EXPECT_EQ(underLock, kRed565);
  EXPECT_EQ(m_pixels.at(0, 0), kOriginal);
  EXPECT_EQ(m_pixels.at(1, 0), kNeighbour);
}

// Only exactly QV_OK counts for the probe's GetDC and for the Lock.
TEST_F(MatchGdiColorTest, ProbeNeedsExactlyQvOk) {
  // S_FALSE passes the SUCCEEDED macro, so it separates a test for exactly QV_OK from a test for
  // success.
  for (HRESULT result : {S_FALSE, QVERR_CANTCREATEDC}) {
    {
      InSequence order;
      // No ReleaseDC and no second GetDC are expected: a probe that got no device context has
      // nothing to release or put back.
      ExpectGetDc(result);
      ExpectLock(QV_OK);
      ExpectUnlock();
    }
    // Nothing written: the value read is the pixel's own.
    EXPECT_EQ(m_surface.MatchGdiColor(RGB(255, 0, 0)), kOriginal) << result;
    EXPECT_EQ(m_pixels.at(0, 0), kOriginal);
    ::testing::Mock::VerifyAndClearExpectations(&m_fake);
  }
}

TEST_F(MatchGdiColorTest, FailedLockGivesClrInvalidAndStillPutsThePixelBack) {
  for (HRESULT result : {S_FALSE, QVERR_SURFACEBUSY}) {
    {
      InSequence order;
      ExpectGetDc(QV_OK);
      ExpectReleaseDc();
      // No Unlock follows, since the surface was not locked, but the pixel drawn before it must
      // still be restored.
      ExpectLock(result);
      ExpectGetDc(QV_OK);
      ExpectReleaseDc();
    }
    EXPECT_EQ(m_surface.MatchGdiColor(RGB(255, 0, 0)), 0xFFFFFFFFu) << result;
    EXPECT_EQ(m_pixels.at(0, 0), kOriginal);
    ::testing::Mock::VerifyAndClearExpectations(&m_fake);
  }
}

// The conversion still returns its value, but the pixel keeps the probe's green, and the refused
// device context is not released.
TEST_F(MatchGdiColorTest, FailedPutBackDcWritesNothingMore) {
  {
    InSequence order;
    ExpectGetDc(QV_OK);
    ExpectReleaseDc();
    ExpectLock(QV_OK);
    ExpectUnlock();
    ExpectGetDc(QVERR_SURFACEBUSY);
  }
  EXPECT_EQ(m_surface.MatchGdiColor(RGB(0, 255, 0)), kGreen565);
  EXPECT_EQ(m_pixels.at(0, 0), kGreen565);
}

// With CLR_INVALID there is no drawing and so no GetDC at all, just the read under Lock.
TEST_F(MatchGdiColorTest, ClrInvalidWritesNothingAndReadsTheTopLeftPixel) {
  {
    InSequence order;
    ExpectLock(QV_OK);
    ExpectUnlock();
  }
  EXPECT_EQ(m_surface.MatchGdiColor(CLR_INVALID), kOriginal);
  EXPECT_EQ(m_pixels.at(0, 0), kOriginal);
}

// A missing surface gives 0, unlike a failed Lock, which gives CLR_INVALID.
TEST_F(MatchGdiColorTest, NoSurfaceGivesZero) {
  CBitmapSurface empty;
  EXPECT_EQ(empty.MatchGdiColor(RGB(255, 255, 255)), 0u);
}

struct MaskCase {
  DWORD dwBits;
  DWORD expected;
};

class MatchGdiColorMaskTest : public MatchGdiColorTest,
                              public ::testing::WithParamInterface<MaskCase> {};

// The word at the top-left pixel keeps as many low bits as the format has.
TEST_P(MatchGdiColorMaskTest, KeepsTheLowBitsOfTheWord) {
  const MaskCase& c = GetParam();
  // Memory of its own, so that the probe's write through the device context does not reach it.
  const std::uint8_t word[8] = {0xDD, 0xCC, 0xBB, 0xAA, 0x11, 0x22, 0x33, 0x44};
  // Read low byte first, the first four bytes are 0xAABBCCDD. The other four differ from them, so
  // reading too far would change the result.
  std::uint8_t memory[8];
  std::memcpy(memory, word, sizeof memory);
  {
    InSequence order;
    EXPECT_CALL(m_fake, Lock(nullptr, _, 1u, nullptr))
        .WillOnce(Invoke([&memory, c](LPRECT, LPQVSURFACEDESC2 desc, DWORD, HANDLE) {
          desc->lpSurface = memory;
          // Replaces the bit count, which decides how many low bits of the word are kept.
          desc->qvpfPixelFormat.dwRGBBitCount = c.dwBits;
          return QV_OK;
        }));
    ExpectUnlock();
  }
  // CLR_INVALID skips the probe, so Lock and Unlock are the only calls.
  EXPECT_EQ(m_surface.MatchGdiColor(CLR_INVALID), c.expected);
}

// Below 32 bits the result is the word cut to that many bits: 4 bits keep 0xD and 0 bits keep
// nothing. From 32 up the whole word is returned, as a shift by 32 or more is undefined for a
// 32-bit value.
INSTANTIATE_TEST_SUITE_P(BitCounts, MatchGdiColorMaskTest,
                         ::testing::Values(MaskCase{8, 0xDDu}, MaskCase{16, 0xCCDDu},
                                           MaskCase{24, 0xBBCCDDu}, MaskCase{32, 0xAABBCCDDu},
                                           MaskCase{64, 0xAABBCCDDu}, MaskCase{0, 0u},
                                           MaskCase{1, 1u}, MaskCase{4, 0xDu}));

class SetKeyColorTest : public MatchGdiColorTest {};

TEST_F(SetKeyColorTest, NoSurfaceAnswersEPointerAndStaysUnkeyed) {
  CBitmapSurface empty;
  EXPECT_EQ(empty.SetKeyColor(RGB(0, 0, 0)), E_POINTER);
  EXPECT_EQ(empty.m_bKeyed, 0);
}

// Low and high values come from two separate conversions, in that order.
TEST_F(SetKeyColorTest, SetsTheSourceKeyFromTwoConversions) {
  // The two values differ, so swapping them or using one conversion for both ends of the key would
  // be noticed.
  const std::uint16_t first = 0x0101;
  const std::uint16_t second = 0x0202;
  QVCOLORKEY key = {0, 0};
  // The probe fails, so the conversion reads what Lock shows at that moment.
  auto expectConversionReading = [this](std::uint16_t shown) {
    ExpectGetDc(QVERR_CANTCREATEDC);
    EXPECT_CALL(m_fake, Lock(nullptr, _, 1u, nullptr))
        .WillOnce(Invoke([this, shown](LPRECT, LPQVSURFACEDESC2 desc, DWORD, HANDLE) {
          // Changes the pixel during the Lock itself, which gives each conversion its own value to
          // read.
          m_pixels.set(0, 0, shown);
          m_pixels.describe(desc);
          return QV_OK;
        }));
    ExpectUnlock();
  };
  {
    InSequence order;
    // Called inside the sequence's scope, so the expectations made by the lambda join the same
    // order.
    expectConversionReading(first);
    expectConversionReading(second);
    EXPECT_CALL(m_fake, SetColorKey(8u, _)).WillOnce(Invoke([&key](DWORD, LPQVCOLORKEY pKey) {
      // Copied during the call, because the caller's key may be gone once SetKeyColor returns.
      key = *pKey;
      return S_OK;
    }));
  }
  EXPECT_EQ(m_surface.SetKeyColor(RGB(0, 0, 0)), S_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, first);
  EXPECT_EQ(key.dwColorSpaceHighValue, second);
  EXPECT_EQ(m_surface.m_bKeyed, 1);
}

TEST_F(SetKeyColorTest, FailedSetColorKeyIsReturnedAndTheSurfaceStaysKeyed) {
  // The expectations below set only counts, so their results come from these defaults.
  ON_CALL(m_fake, GetDC(_)).WillByDefault(Return(QVERR_CANTCREATEDC));
  ON_CALL(m_fake, Lock(_, _, _, _)).WillByDefault(Return(QVERR_SURFACEBUSY));
  // Two calls for two conversions. The put-back would need more, but it is skipped because the
  // probe wrote nothing.
  EXPECT_CALL(m_fake, GetDC(_)).Times(2);
  EXPECT_CALL(m_fake, Lock(nullptr, _, 1u, nullptr)).Times(2);
  QVCOLORKEY key = {0, 0};
  EXPECT_CALL(m_fake, SetColorKey(8u, _))
      .WillOnce(DoAll(Invoke([&key](DWORD, LPQVCOLORKEY pKey) { key = *pKey; }),
                      Return(QVERR_NOCOLORKEY)));
  EXPECT_EQ(m_surface.SetKeyColor(RGB(0, 0, 0)), QVERR_NOCOLORKEY);
  // The flag is set even though the call failed, unlike the case without a surface, where it stays
  // 0.
  EXPECT_EQ(m_surface.m_bKeyed, 1);
  // Both conversions failed at the Lock, and their CLR_INVALID results are passed on as the key
  // unchanged.
  EXPECT_EQ(key.dwColorSpaceLowValue, 0xFFFFFFFFu);
  EXPECT_EQ(key.dwColorSpaceHighValue, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace qvtest
