// SPDX-License-Identifier: MIT
// The display layer on the software device with the headless host: real
// pictures from real files, real blits, real flips, real losses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/flip_display.h"
#include "display_test_support.h"
#include "platform/host/headless.h"

namespace qvtest {
namespace {

using Row = std::vector<std::uint16_t>;

// A locked copy of a surface's pixels, top row first.
struct SurfacePixels {
  // Stays a failure until a lock succeeds. After a failed lock the size is 0 and there are no
  // pixels, so callers must assert hr before they use at, row or part.
  HRESULT hr = E_FAIL;
  int width = 0;
  int height = 0;
  std::vector<std::uint16_t> pixels;
  // Rows lie end to end without padding: in a picture 5 wide, (2, 1) is element 7. Nothing checks
  // the range.
  std::uint16_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Row row(int y) const { return part(0, y, width); }
  // x + count must not pass the width, or the run continues into the next row.
  Row part(int x, int y, int count) const {
    const auto begin = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + x;
    return Row(begin, begin + count);
  }
};

SurfacePixels Read(IQuorvelSurface7* pSurface) {
  SurfacePixels out;
  QVSURFACEDESC2 desc = {};
  desc.dwSize = 124;
  out.hr = pSurface->Lock(nullptr, &desc, QVLOCK_WAIT, nullptr);
  // No lock is held at this point, so there is nothing to unlock.
  if (out.hr != QV_OK) return out;
  // The loop below takes two bytes for each pixel, so its values mean something only at 16 bits.
  EXPECT_EQ(desc.qvpfPixelFormat.dwRGBBitCount, 16u);
  out.width = static_cast<int>(desc.dwWidth);
  out.height = static_cast<int>(desc.dwHeight);
  const auto* base = static_cast<const std::uint8_t*>(desc.lpSurface);
  for (int y = 0; y < out.height; ++y) {
    // Rows are reached by the pitch, which may be larger than width * 2.
    const std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
    // The low byte comes first: the bytes 0x00 and 0xF8 make 0xF800, pure red.
    for (int x = 0; x < out.width; ++x)
      out.pixels.push_back(static_cast<std::uint16_t>(row[x * 2] | (row[x * 2 + 1] << 8)));
  }
  pSurface->Unlock(nullptr);
  return out;
}

// 5 x 3: an odd width, so the file's rows carry padding.
const std::vector<COLORREF> kPicture = {
    RGB(255, 0, 0),   RGB(0, 255, 0),     RGB(0, 0, 255),   RGB(255, 255, 255), RGB(0, 0, 0),
    RGB(255, 255, 0), RGB(0, 255, 255),   RGB(255, 0, 255), RGB(0, 0, 0),       RGB(255, 0, 0),
    RGB(0, 0, 0),     RGB(255, 255, 255), RGB(0, 255, 0),   RGB(0, 0, 255),     RGB(255, 255, 0),
};
// The same picture in RGB565, top row first. In the file, the 15 colour bytes of a row are filled
// up to 16; a loader that overlooked the filler would shift each row stored after the first.
const std::vector<Row> kPictureRows = {
    {kRed565, kGreen565, kBlue565, kWhite565, kBlack565},
    {kYellow565, kCyan565, kMagenta565, kBlack565, kRed565},
    {kBlack565, kWhite565, kGreen565, kBlue565, kYellow565},
};

// Opens a 640 x 480 display at 16 bits for each test and closes it again, checking that the
// surface memory in use returns to where it began.
class DisplayPixelsTest : public LeakCheckedTest {
 protected:
  void SetUp() override {
    m_pHost = &platform::host::install_headless();
    // The window is made before the base set-up and destroyed after the base tear-down, so it
    // encloses both. OpenFullScreen needs its handle.
    m_pWindow = std::make_unique<TestWindow>();
    LeakCheckedTest::SetUp();
    // Both counts cover the whole process, so tests compare against these starting values. They
    // must be read before the display opens and makes its own surfaces.
    m_memoryAtStart = platform::quorvel::surface_memory_in_use();
    m_detachedAtStart = platform::quorvel::live_objects().detached_references;
    ASSERT_EQ(m_display.OpenFullScreen(m_pWindow->hwnd(), 640, 480, 16), S_OK);
  }
  void TearDown() override {
    // LoadBitmapSurface hands back objects that the caller must delete. They go before the display
    // that made them is released.
    for (CBitmapSurface* pSurface : m_surfaces) {
      pSurface->Free();
      delete pSurface;
    }
    m_surfaces.clear();
    m_display.ReleaseAll();
    // Only meaningful after ReleaseAll: until then the flip chain still counts as memory in use.
    EXPECT_EQ(platform::quorvel::surface_memory_in_use(), m_memoryAtStart);
    LeakCheckedTest::TearDown();
    m_pWindow.reset();
  }

  // Loads through the display; the fixture owns what comes back.
  CBitmapSurface* Load(const char* pszPath, int cx = 0, int cy = 0) {
    CBitmapSurface* pSurface = nullptr;
    // Not fatal, so a failed load still returns, with a null pointer that the tests assert on
    // before using it.
    EXPECT_EQ(m_display.LoadBitmapSurface(&pSurface, pszPath, cx, cy), S_OK) << pszPath;
    if (pSurface != nullptr) m_surfaces.push_back(pSurface);
    return pSurface;
  }

  platform::host::HeadlessHost* m_pHost = nullptr;
  std::unique_ptr<TestWindow> m_pWindow;
  std::size_t m_memoryAtStart = 0;
  long m_detachedAtStart = 0;
  CFlipDisplay m_display;
  std::vector<CBitmapSurface*> m_surfaces;
};

TEST_F(DisplayPixelsTest, LoadsAPicturePixelForPixel) {
  TempFile file("picture.bmp", MakeBmp24(5, 3, kPicture));
  CBitmapSurface* pSurface = Load(file.path());
  ASSERT_NE(pSurface, nullptr);
  EXPECT_EQ(pSurface->m_bKeyed, 0);
  const SurfacePixels pixels = Read(pSurface->m_pSurface);
  ASSERT_EQ(pixels.hr, QV_OK);
  ASSERT_EQ(pixels.width, 5);
  ASSERT_EQ(pixels.height, 3);
  // Comparing row by row names the row that differs.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(pixels.row(y), kPictureRows[y]) << "row " << y;
}

TEST_F(DisplayPixelsTest, LoadsAPictureScaledTo320x240) {
  // Four plain quadrants; scaled to half size each stays plain.
  const COLORREF quadrants[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)},
                                    {RGB(0, 0, 255), RGB(255, 255, 255)}};
  const std::uint16_t quadrants565[2][2] = {{kRed565, kGreen565}, {kBlue565, kWhite565}};
  std::vector<COLORREF> picture;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.push_back(quadrants[y / 240][x / 320]);
  TempFile file("background.bmp", MakeBmp24(640, 480, picture));

  // The result is 320 x 240, so each quadrant shrinks from 320 x 240 to 160 x 120 and its borders
  // fall exactly between pixels.
  CBitmapSurface* pSurface = Load(file.path(), 320, 240);
  ASSERT_NE(pSurface, nullptr);
  const SurfacePixels pixels = Read(pSurface->m_pSurface);
  ASSERT_EQ(pixels.hr, QV_OK);
  ASSERT_EQ(pixels.width, 320);
  ASSERT_EQ(pixels.height, 240);
  // Counts the bad pixels instead of making 76,800 separate expectations, so a broken scale gives
  // one failure. As an example, (200, 50) lies in column 200 / 160 = 1 and row 50 / 120 = 0 and
  // must be green.
  int nWrong = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (pixels.at(x, y) != quadrants565[y / 120][x / 160]) ++nWrong;
  EXPECT_EQ(nWrong, 0);
}

TEST_F(DisplayPixelsTest, MissingFileGivesEFailAndNoObject) {
  TempFile folder("present.bmp", MakeBmp24(5, 3, kPicture));
  const std::string missing = std::string(folder.path()) + ".missing";
  CBitmapSurface* pSurface = nullptr;
  // Called directly because Load expects success.
  EXPECT_EQ(m_display.LoadBitmapSurface(&pSurface, missing.c_str(), 0, 0), E_FAIL);
  EXPECT_EQ(pSurface, nullptr);
}

struct BlitCase {
  const char* name;
  bool bKeyed;
  // The five pixels expected on the screen where the sprite's first row lands, after any keying.
  Row row0;
};

class DisplayBlitTest : public DisplayPixelsTest, public ::testing::WithParamInterface<BlitCase> {};

// A plain blue background, then the picture's first row on top of it, at (1, 1).
TEST_P(DisplayBlitTest, BlitsIntoTheBackBufferAndFlipsItToTheScreen) {
  const BlitCase& c = GetParam();
  TempFile background("background.bmp", MakeBmp24(8, 3, std::vector<COLORREF>(24, RGB(0, 0, 255))));
  TempFile sprite("sprite.bmp", MakeBmp24(5, 3, kPicture));
  CBitmapSurface* pBackground = Load(background.path());
  CBitmapSurface* pSprite = Load(sprite.path());
  ASSERT_NE(pBackground, nullptr);
  ASSERT_NE(pSprite, nullptr);
  // The key must be set before the blit. Only the sprite gets one; the background is always copied
  // whole.
  if (c.bKeyed) {
    ASSERT_EQ(pSprite->SetKeyColor(RGB(0, 0, 0)), S_OK);
  }

  RECT whole = {0, 0, 8, 3};
  // Right and bottom are exclusive: this is one row of five pixels.
  RECT firstRow = {0, 0, 5, 1};
  // The background goes first; in the other order it would cover the sprite.
  EXPECT_EQ(m_display.BlitSurface(0, 0, pBackground, &whole), QV_OK);
  EXPECT_EQ(m_display.BlitSurface(1, 1, pSprite, &firstRow), QV_OK);

  // Read before the flip, while the back buffer still holds what was just drawn.
  const SurfacePixels back = Read(m_display.m_pBackBuffer);
  ASSERT_EQ(back.hr, QV_OK);
  const Row blue(8, kBlue565);
  Row expected = blue;
  // The sprite starts at x = 1, so the expected row is one blue pixel, the five sprite pixels and
  // two more blue ones.
  std::copy(c.row0.begin(), c.row0.end(), expected.begin() + 1);
  ASSERT_EQ(back.width, 640);
  EXPECT_EQ(back.part(0, 0, 8), blue);
  EXPECT_EQ(back.part(0, 1, 8), expected);
  EXPECT_EQ(back.part(0, 2, 8), blue);

  // Drops frames captured earlier, so the last frame found below must come from this flip.
  m_pHost->clear_frames();
  EXPECT_EQ(m_display.FlipFrame(), S_OK);
  ASSERT_FALSE(m_pHost->frames().empty());
  const platform::host::CapturedFrame& frame = m_pHost->frames().back();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(frame.at(x, 0), kBlue565) << x;
    EXPECT_EQ(frame.at(x, 1), expected[static_cast<std::size_t>(x)]) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DisplayBlitTest,
    ::testing::Values(
        BlitCase{"Unkeyed", false, {kRed565, kGreen565, kBlue565, kWhite565, kBlack565}},
        // Black is the key: the background shows through it.
        BlitCase{"Keyed", true, {kRed565, kGreen565, kBlue565, kWhite565, kBlue565}}),
    [](const ::testing::TestParamInfo<BlitCase>& p) { return p.param.name; });

TEST_F(DisplayPixelsTest, LostSurfacesComeBackWithRestoreAndTheirFile) {
  TempFile file("picture.bmp", MakeBmp24(5, 3, kPicture));
  CBitmapSurface* pSurface = Load(file.path());
  ASSERT_NE(pSurface, nullptr);
  ASSERT_EQ(pSurface->SetKeyColor(RGB(0, 0, 0)), S_OK);
  RECT rect = {0, 0, 5, 3};

  platform::quorvel::lose_all_surfaces();
  EXPECT_EQ(m_display.BlitSurface(0, 0, pSurface, &rect), QVERR_SURFACELOST);
  // The flip that meets the loss still reports it, although it brings the chain back. The caller
  // has to draw the frame again.
  EXPECT_EQ(m_display.FlipFrame(), QVERR_SURFACELOST);

  // The loaded surface is not part of the flip chain and needs its own Restore. The picture is
  // then read from the file again.
  ASSERT_EQ(pSurface->m_pSurface->Restore(), QV_OK);
  EXPECT_EQ(pSurface->CopyBitmapFile(file.path(), 0, 0), S_OK);
  // SetKeyColor is not called again; the flag from before the loss must still stand.
  EXPECT_EQ(pSurface->m_bKeyed, 1);
  const SurfacePixels pixels = Read(pSurface->m_pSurface);
  ASSERT_EQ(pixels.hr, QV_OK);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(pixels.row(y), kPictureRows[y]) << "row " << y;

  // The flip chain came back in the lost flip; the next frame goes through.
  EXPECT_EQ(m_display.BlitSurface(0, 0, pSurface, &rect), QV_OK);
  EXPECT_EQ(m_display.FlipFrame(), S_OK);
}

TEST_F(DisplayPixelsTest, BlackKeyIsZeroOnRgb565) {
  TempFile file("picture.bmp", MakeBmp24(5, 3, kPicture));
  CBitmapSurface* pSurface = Load(file.path());
  ASSERT_NE(pSurface, nullptr);
  EXPECT_EQ(pSurface->SetKeyColor(0), S_OK);
  EXPECT_EQ(pSurface->m_bKeyed, 1);
  // Starts with values other than zero, so the zeros below must come from GetColorKey.
  QVCOLORKEY key = {0xDEAD, 0xBEEF};
  ASSERT_EQ(pSurface->m_pSurface->GetColorKey(QVCKEY_SRCBLT, &key), QV_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0u);
  EXPECT_EQ(key.dwColorSpaceHighValue, 0u);
}

TEST_F(DisplayPixelsTest, MatchGdiColorGivesTheRgb565ValueAndKeepsThePicture) {
  struct Case {
    COLORREF color;
    DWORD expected;
  };
  // Red takes the top five bits, green the middle six and blue the low five: 31 << 11 is 0xF800,
  // 63 << 5 is 0x07E0 and 31 is 0x001F.
  const Case cases[] = {
      {RGB(255, 255, 255), 0xFFFFu}, {RGB(0, 0, 0), 0x0000u},   {RGB(255, 0, 0), 0xF800u},
      {RGB(0, 255, 0), 0x07E0u},     {RGB(0, 0, 255), 0x001Fu},
  };
  TempFile file("picture.bmp", MakeBmp24(5, 3, kPicture));
  CBitmapSurface* pSurface = Load(file.path());
  ASSERT_NE(pSurface, nullptr);
  for (const Case& c : cases) {
    EXPECT_EQ(pSurface->MatchGdiColor(c.color), c.expected) << std::hex << c.color;
    // The row is read after each colour, because a pixel changed by one call could be hidden by
    // the next.
    const SurfacePixels pixels = Read(pSurface->m_pSurface);
    ASSERT_EQ(pixels.hr, QV_OK);
    EXPECT_EQ(pixels.row(0), kPictureRows[0]);
  }
  // The top-left pixel is the picture's own red, read raw.
  EXPECT_EQ(pSurface->MatchGdiColor(CLR_INVALID), 0xF800u);
}

// The opening's AddRef on the back buffer and the release's one Release
// balance: once the primary surface takes its chain with it, nothing of the
// flip chain is left, not even a handle without memory.
TEST_F(DisplayPixelsTest, ReleaseLeavesNothingOfTheFlipChain) {
  // Without a back buffer to begin with, the counts below would prove nothing about its release.
  ASSERT_NE(m_display.m_pBackBuffer, nullptr);
  // The tear-down calls this again, so a second call on a released display must do no harm.
  m_display.ReleaseAll();
  EXPECT_EQ(platform::quorvel::surface_memory_in_use(), m_memoryAtStart);
  const platform::quorvel::LiveObjects after = platform::quorvel::live_objects();
  EXPECT_EQ(after.detached_surfaces, 0);
  EXPECT_EQ(after.detached_references, m_detachedAtStart);
}

}  // namespace
}  // namespace qvtest
