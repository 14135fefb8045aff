// SPDX-License-Identifier: MIT
// One sprite on an open display, read back from the back buffer.
#include <ostream>

#include "bmp_writer.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

// A picture 125 x 2 whose every column has a colour of its own (never the key).
constexpr int kStripWidth = 125;
// For x from 0 to 124 red runs from 1 to 30 and green from 1 to 5, so the pair names the column: x
// = 64 gives red 5, green 3. No part is 0, which also keeps the colours apart from a back buffer
// filled with 0.
std::uint16_t ColumnColour(int x) { return pictures::pack565(1 + x % 30, 1 + x / 30, 7); }

class SpriteTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Opens the display directly instead of calling Start, so the scene loads no pictures of its
    // own and the sprites of the tests have a back buffer to draw into.
    ASSERT_EQ(scene().m_display.OpenFullScreen(window(), 640, 480, 16), S_OK);
    pictures::Canvas strip(kStripWidth, 2, pictures::Rgb{});
    for (int x = 0; x < kStripWidth; ++x) {
      // The colour goes out as 24 bits but is compared as 16, so it is expanded from a 565 value
      // that the loaded surface can hold exactly.
      strip.set(x, 0, pictures::expand565(ColumnColour(x)));
      strip.set(x, 1, pictures::expand565(ColumnColour(x)));
    }
    WritePicture("strip.bmp", pictures::encode_bmp24(strip));
    m_strStrip = (folder() / "strip.bmp").string();
  }

  std::string m_strStrip;
};

struct FrameCase {
  int frames;  // 0: Load alone
  int frame;
  int width;  // of one frame
  // The frame number times the frame's width: frame 11 of width 10 starts at column 110.
  int first_column;
};

std::ostream& operator<<(std::ostream& os, const FrameCase& c) {
  return os << c.frames << " frames, frame " << c.frame;
}

class SpriteFrames : public SpriteTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(SpriteFrames, DrawCopiesTheCurrentFrameOnly) {
  const FrameCase& c = GetParam();
  CSprite sprite;
  // Load alone makes the whole picture one frame, 125 wide, while LoadFrames divides the width by
  // the count and drops the remainder.
  if (c.frames == 0)
    ASSERT_EQ(sprite.Load(m_strStrip.c_str(), 3, 7), S_OK);
  else
    ASSERT_EQ(sprite.LoadFrames(m_strStrip.c_str(), 3, 7, c.frames, 50), S_OK);
  EXPECT_EQ(sprite.m_frameWidth, c.width);
  EXPECT_EQ(sprite.m_frameHeight, 2);

  // Set directly, without Animate, so the clock has no part in which frame is drawn.
  sprite.m_frame = c.frame;
  FillBackBuffer(0);
  EXPECT_EQ(sprite.Draw(), S_OK);
  // The sprite stands at (3, 7) and the picture has two equal rows, so column i of the frame is
  // expected at x = 3 + i in rows 7 and 8. For frame 5 of 12, x = 3 shows column 50.
  for (int i = 0; i < c.width; ++i) {
    EXPECT_EQ(BackPixel(3 + i, 7), ColumnColour(c.first_column + i)) << "column " << i;
    EXPECT_EQ(BackPixel(3 + i, 8), ColumnColour(c.first_column + i)) << "column " << i;
  }
  // Nothing beyond the frame, before it, or below it.
  EXPECT_EQ(BackPixel(3 + c.width, 7), 0);
  EXPECT_EQ(BackPixel(2, 7), 0);
  EXPECT_EQ(BackPixel(3, 9), 0);
}

// With 12 frames of a 125-pixel picture the frame is 10 wide: the last 5
// columns are never drawn.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteFrames,
                         testing::Values(FrameCase{0, 0, 125, 0}, FrameCase{12, 0, 10, 0},
                                         FrameCase{12, 5, 10, 50}, FrameCase{12, 11, 10, 110},
                                         FrameCase{5, 4, 25, 100}));

TEST_F(SpriteTest, ASpriteWithoutAPictureDrawsNothing) {
  CSprite never;
  // A fill that is not 0, so that a sprite wrongly drawn as black would also be seen.
  FillBackBuffer(0x1234);
  EXPECT_EQ(never.Draw(), E_POINTER);

  CSprite missing;
  const std::string path = (folder() / "none.bmp").string();
  EXPECT_EQ(missing.Load(path.c_str(), 40, 50), E_FAIL);
  // The position and the path are taken even so.
  EXPECT_EQ(missing.m_x, 40);
  EXPECT_EQ(missing.m_y, 50);
  EXPECT_STREQ(missing.m_strPath, path.c_str());
  EXPECT_EQ(missing.m_pSurface, nullptr);
  EXPECT_EQ(missing.Draw(), E_POINTER);
  // This is the position the missing sprite took, the place where a wrong draw would land.
  EXPECT_EQ(BackPixel(40, 50), 0x1234);
}

TEST_F(SpriteTest, LoadingASecondTimeFreesTheFirstSurface) {
  // The open display has surfaces of its own, so the test counts from here and not from zero.
  const int before = platform::quorvel::live_objects().surfaces;
  {
    CSprite sprite;
    ASSERT_EQ(sprite.Load(m_strStrip.c_str(), 0, 0), S_OK);
    EXPECT_EQ(platform::quorvel::live_objects().surfaces, before + 1);
    ASSERT_EQ(sprite.LoadFrames(m_strStrip.c_str(), 0, 0, 5, 50), S_OK);
    // Still one more than before: the second load replaced the first surface instead of adding to
    // it.
    EXPECT_EQ(platform::quorvel::live_objects().surfaces, before + 1);
    EXPECT_EQ(sprite.m_frameWidth, 25);
  }
  EXPECT_EQ(platform::quorvel::live_objects().surfaces, before);
}

TEST_F(SpriteTest, AFrameCountBelowOneIsRefused) {
  for (int count : {0, -12}) {
    CSprite sprite;
    EXPECT_EQ(sprite.LoadFrames(m_strStrip.c_str(), 5, 6, count, 50), E_INVALIDARG);
    EXPECT_EQ(sprite.m_frameCount, 1);
    EXPECT_EQ(sprite.m_frameDelay, 0);
    EXPECT_EQ(sprite.m_pSurface, nullptr);
    // The count is refused before anything is stored. That differs from a missing file, where the
    // path is kept.
    EXPECT_TRUE(sprite.m_strPath.IsEmpty());
  }
}

TEST_F(SpriteTest, ALostSurfaceIsRefilledAndDrawnByTheNextDraw) {
  CSprite sprite;
  ASSERT_EQ(sprite.Load(m_strStrip.c_str(), 0, 0), S_OK);
  platform::quorvel::lose_all_surfaces();
  // The loss takes the back buffer as well. It is restored by hand so that it can be filled and
  // read, which leaves the sprite's surface as the lost one when Draw is called.
  ASSERT_EQ(BackBuffer()->Restore(), S_OK);
  FillBackBuffer(0);

  // The first Draw reports the loss and leaves the back buffer alone; only the next one draws. The
  // first and last columns then show that the picture's content came back, not just its memory.
  EXPECT_EQ(sprite.Draw(), QVERR_SURFACELOST);
  EXPECT_EQ(BackPixel(0, 0), 0);
  EXPECT_EQ(sprite.Draw(), S_OK);
  EXPECT_EQ(BackPixel(0, 0), ColumnColour(0));
  EXPECT_EQ(BackPixel(124, 1), ColumnColour(124));
}

TEST_F(SceneTest, MoveAddsTheVelocity) {
  struct Case {
    int dx, dy, x, y;
  };
  // Each case starts from (150, 60), so {-2, 0} must give (148, 60).
  static const Case kCases[] = {
      {2, 0, 152, 60}, {-2, 0, 148, 60}, {0, 3, 150, 63}, {-150, -60, 0, 0}};
  for (const Case& c : kCases) {
    CSprite sprite;
    sprite.m_x = 150;
    sprite.m_y = 60;
    sprite.m_dx = c.dx;
    sprite.m_dy = c.dy;
    EXPECT_EQ(sprite.Move(), S_OK);
    EXPECT_EQ(sprite.m_x, c.x);
    EXPECT_EQ(sprite.m_y, c.y);
  }
}

TEST_F(SceneTest, EverySpriteDrawsIntoTheScenesDisplay) {
  CSprite sprite;
  // Nothing here sets the pointer, so a new sprite gets it by itself. The sprite tests above rely
  // on this when they draw without naming a display.
  EXPECT_EQ(sprite.m_pDisplay, &scene().m_display);
  EXPECT_EQ(scene().m_sprite.m_pDisplay, &scene().m_display);
  EXPECT_EQ(scene().m_plane.m_pDisplay, &scene().m_display);
}

}  // namespace
}  // namespace scene_test
