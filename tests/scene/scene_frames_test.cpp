// SPDX-License-Identifier: MIT
// What the scene puts on the screen, frame by frame.
#include <cstdio>
#include <string>

#include "bmp_writer.h"
#include "pictures.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

constexpr Point kSpriteStart{152, 60};
constexpr Point kPlaneAt{100, 300};

using SceneFrames = SceneTest;

// Kept in the build folder for a person to look at.
void WriteCapture(const platform::host::CapturedFrame& frame, const std::string& name) {
  pictures::Canvas canvas(frame.width, frame.height, pictures::Rgb{});
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) canvas.set(x, y, pictures::expand565(frame.at(x, y)));
  EXPECT_TRUE(pictures::write_file(std::string(QV_CAPTURE_DIR) + "/" + name,
                                   pictures::encode_bmp24(canvas)));
}

TEST_F(SceneFrames, FirstFrameIsTheBackgroundTheSpriteAndTheAirplanesFirstAdvance) {
  StartScene();
  EXPECT_TRUE(host().fullscreen());
  EXPECT_EQ(host().fullscreen_width(), 640);
  EXPECT_EQ(host().fullscreen_height(), 480);

  const platform::host::CapturedFrame& frame = RenderAndCapture();
  const MarkerScan markers(frame);
  EXPECT_EQ(markers.background(), Point{});
  EXPECT_EQ(markers.sprite(), kSpriteStart);
  // The last advance starts at tick 0 and the clock stands at 1000 ms.
  EXPECT_EQ(markers.plane_frame(), 1);
  EXPECT_EQ(markers.plane(1), kPlaneAt);
  EXPECT_TRUE(SameScreen(frame, compose(kSpriteStart, 1)));
  WriteCapture(frame, "scene_first_frame.bmp");
}

// Only the top-left 640 x 480 of a larger background is copied; the rest of
// the picture never shows, and the frame is still whole.
TEST_F(SceneFrames, ABackgroundLargerThanTheScreenShowsOnlyItsTopLeft) {
  const pictures::Canvas own = pictures::draw_background();
  pictures::Canvas large(800, 600, pictures::expand565(pictures::pack565(3, 50, 9)));
  for (int y = 0; y < own.height(); ++y)
    for (int x = 0; x < own.width(); ++x) large.set(x, y, own.at(x, y));
  WritePicture(pictures::kBackgroundFile, pictures::encode_bmp24(large));

  StartScene();
  EXPECT_TRUE(SameScreen(RenderAndCapture(), compose(kSpriteStart, 1)));
}

// With 20 ms between frames, the airplane advances on every third frame
// (after 60 ms; 40 is not more than the delay), and comes round after 11.
TEST_F(SceneFrames, TheAirplaneAdvancesOnTheClockAndTheSpriteEveryFrame) {
  StartScene();
  for (int n = 0; n < 40; ++n) {
    host().set_time_ms(kStartTime + 20 * static_cast<std::uint32_t>(n));
    const MarkerScan markers(RenderAndCapture());
    const int expected_frame = (1 + n / 3) % 12;
    EXPECT_EQ(markers.plane_frame(), expected_frame) << "frame " << n;
    EXPECT_EQ(markers.plane(expected_frame), kPlaneAt) << "frame " << n;
    EXPECT_EQ(markers.sprite(), (Point{152 + 2 * n, 60})) << "frame " << n;
  }
}

// Every even x from 0 to 490, each end drawn in exactly one frame per pass.
TEST_F(SceneFrames, TheSpriteBouncesAtBothEnds) {
  struct Watch {
    int frame;  // counted from 1
    int x;
  };
  static const Watch kWatches[] = {{168, 486}, {169, 488}, {170, 490}, {171, 488}, {172, 486},
                                   {413, 4},   {414, 2},   {415, 0},   {416, 2},   {417, 4}};
  StartScene();
  int drawn = 0;
  for (const Watch& w : kWatches) {
    while (drawn < w.frame - 1) {
      scene().RenderFrame();
      ++drawn;
    }
    const platform::host::CapturedFrame& frame = RenderAndCapture();
    ++drawn;
    EXPECT_EQ(MarkerScan(frame).sprite(), (Point{w.x, 60})) << "frame " << w.frame;
    if (w.x == 490 || w.x == 0) {
      EXPECT_TRUE(SameScreen(frame, compose(Point{w.x, 60}, 1))) << "frame " << w.frame;
    }
  }
}

TEST_F(SceneFrames, WhileInactiveNothingIsDrawnMovedAnimatedOrFlipped) {
  StartScene();
  for (int n = 0; n < 4; ++n) {
    host().advance_ms(20);
    scene().RenderFrame();
  }
  const int x = scene().m_sprite.m_x;
  const int dx = scene().m_sprite.m_dx;
  const int frame = scene().m_plane.m_frame;
  const DWORD lastAdvance = scene().m_plane.m_lastAdvance;

  scene().m_bActive = 0;
  host().clear_frames();
  // Not even the background reaches the back buffer.
  constexpr std::uint16_t kUndrawn = 0x0841;
  FillBackBuffer(kUndrawn);
  for (int n = 0; n < 5; ++n) {
    host().advance_ms(400);
    scene().RenderFrame();
  }
  EXPECT_EQ(FrameCount(), 0u);
  EXPECT_EQ(BackPixelsOtherThan(kUndrawn), 0);
  EXPECT_EQ(scene().m_sprite.m_x, x);
  EXPECT_EQ(scene().m_sprite.m_dx, dx);
  EXPECT_EQ(scene().m_plane.m_frame, frame);
  EXPECT_EQ(scene().m_plane.m_lastAdvance, lastAdvance);

  // Activated again: the sprite goes on from where it stopped, and however
  // long the pause, the airplane advances one frame.
  scene().m_bActive = 1;
  const platform::host::CapturedFrame& resumed = RenderAndCapture();
  EXPECT_TRUE(SameScreen(resumed, compose(Point{x + dx, 60}, (frame + 1) % 12)));
}

}  // namespace
}  // namespace scene_test
