// SPDX-License-Identifier: MIT
// Surfaces that lose their memory: the owner that sees the loss restores and
// refills its surface, the frame goes on, and the next frame is whole.
#include <functional>
#include <ostream>

#include "bmp_writer.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

enum class Lost { kEverything, kBackground, kSprite, kPlane };

std::ostream& operator<<(std::ostream& os, Lost lost) {
  static const char* const kNames[] = {"everything", "background", "sprite", "plane"};
  return os << kNames[static_cast<int>(lost)];
}

class SceneLoss : public SceneTest, public testing::WithParamInterface<Lost> {
 protected:
  static constexpr int kLossFrame = 5;

  struct Run {
    platform::host::CapturedFrame at_loss;  // the frame that saw the loss, if one was presented
    bool presented_at_loss = false;
    platform::host::CapturedFrame after;  // the frame after it
  };

  // kLossFrame + 2 frames, 20 ms apart; before frame kLossFrame, `lose` runs.
  Run RunFrames(const std::function<void()>& lose) {
    Run run;
    StartScene();
    for (int n = 0; n <= kLossFrame + 1; ++n) {
      host().set_time_ms(kStartTime + 20 * static_cast<std::uint32_t>(n));
      if (n == kLossFrame && lose) lose();
      host().clear_frames();
      scene().RenderFrame();
      if (n == kLossFrame) {
        run.presented_at_loss = FrameCount() == 1;
        if (run.presented_at_loss) run.at_loss = LastFrame();
      }
      if (n == kLossFrame + 1 && FrameCount() == 1) run.after = LastFrame();
    }
    return run;
  }

  // Every surface loses its memory, as when exclusive mode is taken away;
  // then all but the chosen one are given it back, refilled, so that only
  // that one's owner sees the loss.
  void Lose(Lost lost) {
    platform::quorvel::lose_all_surfaces();
    if (lost == Lost::kEverything) return;
    CScene& s = scene();
    s.m_display.m_pPrimary->Restore();
    s.m_display.m_pBackBuffer->Restore();
    if (lost != Lost::kBackground) s.m_pBackground->CopyBitmapFile(s.m_strBackgroundPath, 0, 0);
    if (lost != Lost::kSprite) s.m_sprite.m_pSurface->CopyBitmapFile(s.m_sprite.m_strPath, 0, 0);
    if (lost != Lost::kPlane) s.m_plane.m_pSurface->CopyBitmapFile(s.m_plane.m_strPath, 0, 0);
  }
};

// Frame n is drawn with the sprite at 152 + 2n and the airplane at frame
// 1 + n / 3 (20 ms steps against a 50 ms delay).
Point SpriteAt(int n) { return Point{152 + 2 * n, 60}; }
int PlaneFrameAt(int n) { return 1 + n / 3; }

TEST_P(SceneLoss, TheFrameAfterTheLossIsTheFrameOfARunWithoutLoss) {
  const Lost lost = GetParam();
  const Run clean = RunFrames(nullptr);
  ASSERT_TRUE(clean.presented_at_loss);
  ASSERT_TRUE(
      SameScreen(clean.after, compose(SpriteAt(kLossFrame + 1), PlaneFrameAt(kLossFrame + 1))));

  RebuildScene();
  const Run lossy = RunFrames([this, lost] { Lose(lost); });
  EXPECT_TRUE(SameScreen(lossy.after, clean.after));

  // The frame that saw the loss.
  const int n = kLossFrame;
  switch (lost) {
    case Lost::kEverything:
      // The flip found the chain lost too: nothing reached the screen.
      EXPECT_FALSE(lossy.presented_at_loss);
      break;
    case Lost::kBackground: {
      // The background is not drawn again in that frame, though it was
      // refilled; the sprites are.
      ASSERT_TRUE(lossy.presented_at_loss);
      const MarkerScan markers(lossy.at_loss);
      EXPECT_EQ(markers.background(), std::nullopt);
      EXPECT_EQ(markers.sprite(), SpriteAt(n));
      EXPECT_EQ(markers.plane(PlaneFrameAt(n)), (Point{100, 300}));
      break;
    }
    case Lost::kSprite:
      ASSERT_TRUE(lossy.presented_at_loss);
      EXPECT_TRUE(SameScreen(lossy.at_loss, compose(std::nullopt, PlaneFrameAt(n))));
      break;
    case Lost::kPlane:
      ASSERT_TRUE(lossy.presented_at_loss);
      EXPECT_TRUE(SameScreen(lossy.at_loss, compose(SpriteAt(n), std::nullopt)));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneLoss,
                         testing::Values(Lost::kEverything, Lost::kBackground, Lost::kSprite,
                                         Lost::kPlane));

// The refill reads the remembered file again, not a copy kept in memory.
TEST_F(SceneTest, ALostBackgroundIsRefilledFromItsFile) {
  StartScene();
  scene().RenderFrame();
  pictures::Canvas plain(640, 480, pictures::expand565(pictures::pack565(4, 40, 20)));
  WritePicture(pictures::kBackgroundFile, pictures::encode_bmp24(plain));
  platform::quorvel::lose_all_surfaces();
  scene().RenderFrame();  // sees the loss and refills

  const platform::host::CapturedFrame& frame = RenderAndCapture();
  EXPECT_EQ(frame.at(0, 0), pictures::pack565(4, 40, 20));
  EXPECT_EQ(frame.at(639, 479), pictures::pack565(4, 40, 20));
  EXPECT_FALSE(MarkerScan(frame).background().has_value());
  EXPECT_EQ(MarkerScan(frame).sprite(), (Point{156, 60}));
}

}  // namespace
}  // namespace scene_test
