// SPDX-License-Identifier: MIT
// CBitmapSurface's surface handling and CopyBitmap, step by step: a fake
// surface whose device context is a real one over test memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "display/bitmap_surface.h"
#include "display_test_support.h"
#include "tests/support/current_folder.h"
#include "tests/support/quorvel_mocks.h"

namespace qvtest {
namespace {

using Row = std::vector<std::uint16_t>;

// 4 x 2, every colour exact in RGB565.
const std::vector<COLORREF> kPicture = {
    RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255), RGB(255, 255, 255),
    RGB(255, 255, 0), RGB(0, 255, 255), RGB(0, 0, 0),   RGB(255, 0, 255),
};
// These are the two rows of kPicture as the 16-bit surface should hold them after an unscaled
// copy.
const Row kRow0 = {kRed565, kGreen565, kBlue565, kWhite565};
const Row kRow1 = {kYellow565, kCyan565, kBlack565, kMagenta565};
// The value is none of the eight picture colours, so a pixel that was never drawn can be told from
// one that was.
const std::uint16_t kUntouched = 0x1234;
const Row kUntouchedRow = {kUntouched, kUntouched, kUntouched, kUntouched};

// CBitmapSurface is pointed at a strict mock, so a call to the fake without an expectation fails
// the test. The mock hands out the device context of m_pixels, so GDI really draws and the cases
// can read the result back as RGB565 rows. Expectations cover the calls and their order, the rows
// cover the drawing, and the base class covers leaked objects.
class BitmapSurfaceTest : public LeakCheckedTest {
 protected:
  void SetUp() override {
    // The base class counts live objects here, so it has to run before MakeDib; TearDown mirrors
    // this by deleting the bitmap before the counts are compared.
    LeakCheckedTest::SetUp();
    m_hBitmap = MakeDib(4, 2, kPicture);
    ASSERT_NE(m_pixels.dc(), nullptr);
    m_surface.m_pSurface = &m_fake;
  }
  void TearDown() override {
    // The fake was put in by hand and not created through m_surface, so the pointer is taken back
    // before the members are destroyed.
    m_surface.m_pSurface = nullptr;
    // TearDown also runs when SetUp stops at a failed assertion, so the handle may still be null.
    if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
    LeakCheckedTest::TearDown();
  }

  // The description of the fake surface, with the given pixel format flags;
  // the fake's memory is m_pixels unless a case gives other memory.
  void ExpectDesc(DWORD dwFormatFlags, Pixels565* pPixels = nullptr) {
    // The action below runs later, during CopyBitmap, and keeps a reference to this object, so
    // memory passed in by a case must outlive the copy.
    Pixels565& pixels = pPixels != nullptr ? *pPixels : m_pixels;
    EXPECT_CALL(m_fake, GetSurfaceDesc(_))
        .WillOnce(Invoke([&pixels, dwFormatFlags](LPQVSURFACEDESC2 desc) {
          // Cleared before the call, so a failing call would leave zeros.
          QVSURFACEDESC2 cleared = {};
          cleared.dwSize = 124;
          // Checks what CopyBitmap passes in: dwSize set to 124 and every other compared field
          // zero.
          EXPECT_TRUE(SameDesc(*desc, cleared));
          pixels.describe(desc);
          // Set after describe(), so that the flags under test replace whatever it wrote there
          // while the size and the other fields stay.
          desc->qvpfPixelFormat.dwFlags = dwFormatFlags;
          return S_OK;
        }));
  }
  void ExpectDc(HRESULT getResult, HRESULT releaseResult, Pixels565* pPixels = nullptr) {
    const HDC hdc = (pPixels != nullptr ? *pPixels : m_pixels).dc();
    EXPECT_CALL(m_fake, GetDC(_)).WillOnce(DoAll(SetArgPointee<0>(hdc), Return(getResult)));
    // The release must name the same handle that GetDC gave out; another handle would be an
    // unexpected call.
    EXPECT_CALL(m_fake, ReleaseDC(hdc)).WillOnce(Return(releaseResult));
  }
  // A whole copy in order: Restore, the description, then the device context.
  void ExpectCopy(HRESULT restoreResult, HRESULT getResult, HRESULT releaseResult,
                  Pixels565* pPixels = nullptr) {
    // Expectations made while this object lives join one sequence, including those made inside the
    // two helpers. The order stays in force after the object is gone.
    InSequence order;
    EXPECT_CALL(m_fake, Restore()).WillOnce(Return(restoreResult));
    ExpectDesc(QVPF_RGB, pPixels);
    ExpectDc(getResult, releaseResult, pPixels);
  }

  Pixels565 m_pixels{4, 2, kUntouched};
  StrictMock<MockSurface> m_fake;
  CBitmapSurface m_surface;
  HBITMAP m_hBitmap = nullptr;
};

TEST_F(BitmapSurfaceTest, CopiesTheWholeBitmapPixelForPixel) {
  ExpectCopy(S_OK, S_OK, S_OK);
  // Zero width and height stand for the bitmap's own 4 x 2, which is also the surface's size, so
  // nothing is scaled.
  EXPECT_EQ(m_surface.CopyBitmap(m_hBitmap, 0, 0, 0, 0), S_OK);
  EXPECT_EQ(m_pixels.row(0), kRow0);
  EXPECT_EQ(m_pixels.row(1), kRow1);
}

// Restore, GetDC and ReleaseDC are tested by sign.
TEST_F(BitmapSurfaceTest, PositiveResultsGoOn) {
  ExpectCopy(S_FALSE, S_FALSE, S_FALSE);
  // S_FALSE from the surface isn't passed on: the copy carries on and reports plain S_OK.
  EXPECT_EQ(m_surface.CopyBitmap(m_hBitmap, 0, 0, 0, 0), S_OK);
  EXPECT_EQ(m_pixels.row(0), kRow0);
}

// No expectations are set, so the strict mock itself proves that the arguments are checked before
// the surface is touched.
TEST_F(BitmapSurfaceTest, MissingBitmapOrSurfaceIsRefusedBeforeAnyCall) {
  EXPECT_EQ(m_surface.CopyBitmap(nullptr, 0, 0, 0, 0), E_INVALIDARG);
  CBitmapSurface empty;
  EXPECT_EQ(empty.CopyBitmap(m_hBitmap, 0, 0, 0, 0), E_INVALIDARG);
  EXPECT_EQ(m_pixels.row(0), kUntouchedRow);
}

TEST_F(BitmapSurfaceTest, FailedRestoreIsReturnedAndNothingElseHappens) {
  // Two different codes show that the surface's own error comes back and not a fixed one. The mock
  // is verified and cleared in each round, so that each failure is counted separately.
  for (HRESULT failure : {QVERR_SURFACELOST, QVERR_OUTOFMEMORY}) {
    EXPECT_CALL(m_fake, Restore()).WillOnce(Return(failure));
    EXPECT_EQ(m_surface.CopyBitmap(m_hBitmap, 0, 0, 0, 0), failure);
    ::testing::Mock::VerifyAndClearExpectations(&m_fake);
  }
  EXPECT_EQ(m_pixels.row(0), kUntouchedRow);
}

struct FormatCase {
  DWORD dwFlags;
  HRESULT expected;
};

class CopyBitmapFormatTest : public BitmapSurfaceTest,
                             public ::testing::WithParamInterface<FormatCase> {};

// Only flags equal to QVPF_FOURCC are refused; the bit among others is not.
TEST_P(CopyBitmapFormatTest, RefusesExactlyFourCC) {
  const FormatCase& c = GetParam();
  // The expected result also decides the expected calls: a refused format must stop after the
  // description, so no GetDC is allowed for it.
  const bool bRefused = c.expected == E_NOTIMPL;
  {
    InSequence order;
    EXPECT_CALL(m_fake, Restore()).WillOnce(Return(S_OK));
    ExpectDesc(c.dwFlags);
    if (!bRefused) ExpectDc(S_OK, S_OK);
  }
  EXPECT_EQ(m_surface.CopyBitmap(m_hBitmap, 0, 0, 0, 0), c.expected);
  EXPECT_EQ(m_pixels.row(0), bRefused ? kUntouchedRow : kRow0);
}

INSTANTIATE_TEST_SUITE_P(Flags, CopyBitmapFormatTest,
                         ::testing::Values(FormatCase{QVPF_FOURCC, E_NOTIMPL},
                                           FormatCase{QVPF_FOURCC | QVPF_RGB, S_OK},
                                           FormatCase{QVPF_FOURCC | QVPF_ALPHAPIXELS, S_OK},
                                           FormatCase{QVPF_RGB, S_OK}, FormatCase{0, S_OK}));

// The error from GetSurfaceDesc isn't returned. The description is still zero apart from its size
// field, so the target is 0 x 0 pixels: the device context is fetched and released, nothing is
// drawn, and the result is S_OK.
TEST_F(BitmapSurfaceTest, FailedSurfaceDescriptionStretchesOverNothing) {
  {
    InSequence order;
    EXPECT_CALL(m_fake, Restore()).WillOnce(Return(S_OK));
    EXPECT_CALL(m_fake, GetSurfaceDesc(_)).WillOnce(Return(QVERR_INVALIDOBJECT));
    ExpectDc(S_OK, S_OK);
  }
  EXPECT_EQ(m_surface.CopyBitmap(m_hBitmap, 0, 0, 0, 0), S_OK);
  EXPECT_EQ(m_pixels.row(0), kUntouchedRow);
  EXPECT_EQ(m_pixels.row(1), kUntouchedRow);
}

struct SourceCase {
  const char* name;
  // The source rectangle as given to CopyBitmap; a zero cx or cy takes the bitmap's width or
  // height.
  int x, y, cx, cy;
  Row row0, row1;
};

class CopyBitmapSourceTest : public BitmapSurfaceTest,
                             public ::testing::WithParamInterface<SourceCase> {};

// The source rectangle, zeros replaced by the bitmap's size, goes over the whole surface.
TEST_P(CopyBitmapSourceTest, StretchesTheSourceOverTheWholeSurface) {
  const SourceCase& c = GetParam();
  ExpectCopy(S_OK, S_OK, S_OK);
  EXPECT_EQ(m_surface.CopyBitmap(m_hBitmap, c.x, c.y, c.cx, c.cy), S_OK);
  EXPECT_EQ(m_pixels.row(0), c.row0);
  EXPECT_EQ(m_pixels.row(1), c.row1);
}

// RightHalfFullHeight starts at x = 2 with width 2, and its zero height becomes 2. Two source
// columns then cover four on the surface, so blue and white each fill two. NegativeWidthMirrors
// starts at the right edge, x = 4, and runs back four columns, which puts white first and red
// last. A source one row high fills both surface rows with that row.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, CopyBitmapSourceTest,
    ::testing::Values(SourceCase{"Whole", 0, 0, 4, 2, kRow0, kRow1},
                      SourceCase{"FullWidthTopRow", 0, 0, 0, 1, kRow0, kRow0},
                      SourceCase{"FullWidthBottomRow", 0, 1, 0, 1, kRow1, kRow1},
                      SourceCase{"RightHalfFullHeight",
                                 2,
                                 0,
                                 2,
                                 0,
                                 {kBlue565, kBlue565, kWhite565, kWhite565},
                                 {kBlack565, kBlack565, kMagenta565, kMagenta565}},
                      // Only zero is replaced: negative sizes reach StretchBlt and mirror.
                      SourceCase{"NegativeWidthMirrors",
                                 4,
                                 0,
                                 -4,
                                 0,
                                 {kWhite565, kBlue565, kGreen565, kRed565},
                                 {kMagenta565, kBlack565, kCyan565, kYellow565}},
                      SourceCase{"NegativeHeightFlips", 0, 2, 0, -2, kRow1, kRow0}),
    [](const ::testing::TestParamInfo<SourceCase>& p) { return p.param.name; });

// Over a surface twice the bitmap's size every pixel becomes a 2 x 2 block:
// the stretch goes to the surface's size, not the bitmap's.
TEST_F(BitmapSurfaceTest, StretchesOverASurfaceOfAnotherSize) {
  // The 8 x 4 size reaches CopyBitmap through the description. Pixel (5, 3), for example, must
  // then be kRow1[2], which is black.
  Pixels565 large(8, 4, kUntouched);
  ExpectCopy(S_OK, S_OK, S_OK, &large);
  EXPECT_EQ(m_surface.CopyBitmap(m_hBitmap, 0, 0, 0, 0), S_OK);
  for (int y = 0; y < 4; ++y) {
    const Row& source = y < 2 ? kRow0 : kRow1;
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(large.at(x, y), source[static_cast<std::size_t>(x / 2)]) << x << "," << y;
  }
}

// Makes CreateCompatibleDC fail while it lives.
class RefusedCompatibleDc {
 public:
  // The refusal is a global switch, not tied to an object, so the destructor has to lift it
  // however the test ends; otherwise later tests would fail too.
  RefusedCompatibleDc() { platform::gdi::set_compatible_dc_refused(true); }
  ~RefusedCompatibleDc() { platform::gdi::set_compatible_dc_refused(false); }
  // A copy would lift the refusal when it is destroyed, while the original still relies on it.
  RefusedCompatibleDc(const RefusedCompatibleDc&) = delete;
  RefusedCompatibleDc& operator=(const RefusedCompatibleDc&) = delete;
};

// The expectations end with the description, so asking the surface for its context would fail the
// test. This way there is no surface context to give back when the memory context can't be made.
TEST_F(BitmapSurfaceTest, NoMemoryDeviceContextFailsBeforeTheSurfacesContext) {
  {
    InSequence order;
    EXPECT_CALL(m_fake, Restore()).WillOnce(Return(S_OK));
    ExpectDesc(QVPF_RGB);
  }
  RefusedCompatibleDc refused;
  EXPECT_EQ(m_surface.CopyBitmap(m_hBitmap, 0, 0, 0, 0), E_FAIL);
  EXPECT_EQ(m_pixels.row(0), kUntouchedRow);
  EXPECT_EQ(m_pixels.row(1), kUntouchedRow);
}

// ReleaseDC isn't expected, because no context was obtained. The memory context made earlier must
// still be deleted, which the count in TearDown checks.
TEST_F(BitmapSurfaceTest, FailedGetDcIsReturnedWithNothingDrawn) {
  for (HRESULT failure : {QVERR_CANTCREATEDC, QVERR_SURFACELOST}) {
    {
      InSequence order;
      EXPECT_CALL(m_fake, Restore()).WillOnce(Return(S_OK));
      ExpectDesc(QVPF_RGB);
      EXPECT_CALL(m_fake, GetDC(_)).WillOnce(Return(failure));
    }
    EXPECT_EQ(m_surface.CopyBitmap(m_hBitmap, 0, 0, 0, 0), failure);
    ::testing::Mock::VerifyAndClearExpectations(&m_fake);
  }
  EXPECT_EQ(m_pixels.row(0), kUntouchedRow);
}

// Releasing comes after drawing, so an error returned here doesn't mean that the surface is
// unchanged.
TEST_F(BitmapSurfaceTest, FailedReleaseDcIsReturnedAfterDrawing) {
  ExpectCopy(S_OK, S_OK, QVERR_NODC);
  EXPECT_EQ(m_surface.CopyBitmap(m_hBitmap, 0, 0, 0, 0), QVERR_NODC);
  EXPECT_EQ(m_pixels.row(0), kRow0);
  EXPECT_EQ(m_pixels.row(1), kRow1);
}

TEST_F(BitmapSurfaceTest, CopyBitmapFileRefusesMissingSurfaceOrName) {
  CBitmapSurface empty;
  EXPECT_EQ(empty.CopyBitmapFile("anything.bmp", 0, 0), E_INVALIDARG);
  EXPECT_EQ(m_surface.CopyBitmapFile(nullptr, 0, 0), E_INVALIDARG);
}

TEST_F(BitmapSurfaceTest, CopyBitmapFileWithoutPictureLeavesTheSurfaceAlone) {
  TempFile folder("other.bmp", {});
  // The name lies in a folder just made for this test, so the file can't exist.
  const std::string missing = std::string(folder.path()) + ".missing";
  // The load fails first: Restore has no expectation, so the surface must not be touched at all.
  EXPECT_EQ(m_surface.CopyBitmapFile(missing.c_str(), 0, 0), E_FAIL);
  EXPECT_EQ(m_pixels.row(0), kUntouchedRow);
}

TEST_F(BitmapSurfaceTest, CopyBitmapFileFillsFromTheFileAndKeepsTheKeyFlag) {
  TempFile file("picture.bmp", MakeBmp24(4, 2, kPicture));
  m_surface.m_bKeyed = 1;
  ExpectCopy(S_OK, S_OK, S_OK);
  // The bitmap loaded from the file belongs to CopyBitmapFile, and TearDown's bitmap count fails
  // if it isn't deleted.
  EXPECT_EQ(m_surface.CopyBitmapFile(file.path(), 0, 0), S_OK);
  EXPECT_EQ(m_pixels.row(0), kRow0);
  EXPECT_EQ(m_pixels.row(1), kRow1);
  EXPECT_EQ(m_surface.m_bKeyed, 1);
}

// The size goes on to the load: the picture comes as 2 x 1 and is then
// stretched over the 4 x 2 surface, each of its two pixels a 2 x 2 block.
TEST_F(BitmapSurfaceTest, CopyBitmapFileLoadsAtTheSizeItIsGiven) {
  TempFile file("picture.bmp", MakeBmp24(4, 2, kPicture));
  ExpectCopy(S_OK, S_OK, S_OK);
  EXPECT_EQ(m_surface.CopyBitmapFile(file.path(), 2, 1), S_OK);
  const Row row = m_pixels.row(0);
  EXPECT_EQ(m_pixels.row(1), row);
  EXPECT_EQ(row[0], row[1]);
  EXPECT_EQ(row[2], row[3]);
  // Which colours survive the shrinking is left open; the test requires only that the two halves
  // differ.
  EXPECT_NE(row[0], row[2]);
}

using qv_test::CurrentFolder;

// A file of the resource's name stands in the current folder; the
// executable's resource wins.
TEST_F(BitmapSurfaceTest, CopyBitmapFileTakesTheResourceOverAFileOfTheSameName) {
  // The file is red all over, so the rows expected below can't have come from it.
  TempFile file(kSharedBitmapName, MakeBmp24(4, 2, std::vector<COLORREF>(8, RGB(255, 0, 0))));
  // The bare name can reach the file only from its own folder. Declared after the file, this
  // object is destroyed first, before that folder is removed.
  CurrentFolder cd(std::filesystem::path(file.path()).parent_path());
  ExpectCopy(S_OK, S_OK, S_OK);
  EXPECT_EQ(m_surface.CopyBitmapFile(kSharedBitmapName, 0, 0), S_OK);
  EXPECT_EQ(m_pixels.row(0), (Row{kCyan565, kMagenta565, kYellow565, kBlack565}));
  EXPECT_EQ(m_pixels.row(1), (Row{kBlue565, kGreen565, kRed565, kWhite565}));
}

TEST_F(BitmapSurfaceTest, CopyBitmapFileReturnsTheCopyFailure) {
  TempFile file("picture.bmp", MakeBmp24(4, 2, kPicture));
  // Only Restore is expected, so the copy must stop there; the bitmap loaded before it still has
  // to be freed for the leak check to pass.
  EXPECT_CALL(m_fake, Restore()).WillOnce(Return(QVERR_SURFACELOST));
  EXPECT_EQ(m_surface.CopyBitmapFile(file.path(), 0, 0), QVERR_SURFACELOST);
}

// WillOnce allows a single Release, so the second Free must see the null pointer and do nothing.
TEST_F(BitmapSurfaceTest, FreeReleasesOnceAndLeavesTheKeyFlag) {
  m_surface.m_bKeyed = 1;
  EXPECT_CALL(m_fake, Release()).WillOnce(Return(0));
  m_surface.Free();
  EXPECT_EQ(m_surface.m_pSurface, nullptr);
  m_surface.Free();
  EXPECT_EQ(m_surface.m_bKeyed, 1);
}

class CreateFromDescTest : public LeakCheckedTest {
 protected:
  // Each call builds a new value, so comparisons use a description that no driver call could have
  // changed. Width and height differ, so swapping them would show.
  static QVSURFACEDESC2 OffscreenDesc() {
    QVSURFACEDESC2 desc = {};
    desc.dwSize = 124;
    desc.dwFlags = 7;
    desc.qvsCaps.dwCaps = 0x40;
    desc.dwWidth = 33;
    desc.dwHeight = 17;
    return desc;
  }

  StrictMock<MockQuorvel> m_quorvel;
  StrictMock<MockSurface> m_fake;
  CBitmapSurface m_surface;
};

// The driver may write into the description it gets; the caller's stays as it was.
TEST_F(CreateFromDescTest, PassesACopyOfTheDescription) {
  const QVSURFACEDESC2 desc = OffscreenDesc();
  EXPECT_CALL(m_quorvel, CreateSurface(_, _, nullptr))
      .WillOnce(Invoke([this, &desc](LPQVSURFACEDESC2 pDesc, IQuorvelSurface7** out, IUnknown*) {
        EXPECT_NE(pDesc, &desc);
        EXPECT_TRUE(SameDesc(*pDesc, OffscreenDesc()));
        // These writes must reach only the copy; the last check of the test compares the caller's
        // description with a fresh one.
        pDesc->lPitch = 68;
        pDesc->dwWidth = 0;
        *out = &m_fake;
        // A positive result counts as success, and CreateFromDesc turns it into S_OK.
        return S_FALSE;
      }));
  EXPECT_EQ(m_surface.CreateFromDesc(&m_quorvel, &desc), S_OK);
  EXPECT_EQ(m_surface.m_pSurface, &m_fake);
  EXPECT_TRUE(SameDesc(desc, OffscreenDesc()));
}

TEST_F(CreateFromDescTest, FailureIsReturnedAndNoSurfaceIsHeld) {
  const QVSURFACEDESC2 desc = OffscreenDesc();
  // A driver that fails but still writes the out-pointer hands over nothing.
  EXPECT_CALL(m_quorvel, CreateSurface(_, _, nullptr))
      .WillOnce(DoAll(SetArgPointee<1>(&m_fake), Return(QVERR_OUTOFMEMORY)));
  EXPECT_EQ(m_surface.CreateFromDesc(&m_quorvel, &desc), QVERR_OUTOFMEMORY);
  // Keeping the pointer would let a later Free release a surface that was never handed over.
  EXPECT_EQ(m_surface.m_pSurface, nullptr);
}

}  // namespace
}  // namespace qvtest
