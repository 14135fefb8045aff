// SPDX-License-Identifier: MIT
// The program's own pace on displays of other refresh rates: the 640 x 480
// mode runs at 60 Hz whatever the monitor does, so the sprite, which moves
// per frame, crosses the screen as fast on a 144 Hz or 240 Hz monitor as on
// a 60 Hz one. The headless host's virtual clock moves to each frame's
// refresh, so the measure is exact and takes no real time.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture_markers.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

// Where the sprite starts and which row its marker lies in.
constexpr int kSpriteTop = 60;

// The sprite's left edge in a frame: the first pixel of its marker in the
// marker's row, less the marker's place in the picture; -1 if not there.
int SpriteX(const platform::host::CapturedFrame& frame) {
  const int y = kSpriteTop + pictures::kSpriteMarker.y;
  for (int x = 0; x < frame.width; ++x)
    if (frame.at(x, y) == pictures::kSpriteMarker565) return x - pictures::kSpriteMarker.x;
  return -1;
}

struct Stamp {
  std::uint32_t at_ms;
  int sprite_x;
};

class PaceTest : public ShellTest, public testing::WithParamInterface<int> {};

TEST_P(PaceTest, SixtyFramesASecondAndTheSameSpriteSpeedOnEveryDisplay) {
  // Three seconds of frames, the sprite turning at the right edge on the way.
  constexpr int kFrames = 181;
  host().set_refresh_hz(GetParam());
  host().set_frame_limit(1);
  std::vector<Stamp> stamps;
  stamps.reserve(kFrames);
  host().onPresent = [this, &stamps](int nFrame) {
    stamps.push_back({host().frames().back().presented_at_ms, SpriteX(host().frames().back())});
    if (nFrame == kFrames) ::PostMessageA(AfxGetSafeHwnd(theApp.m_pMainWnd), WM_CLOSE, 0, 0);
  };

  static char szEmpty[] = "";
  ASSERT_EQ(AfxWinMain(::GetModuleHandleA(NULL), NULL, szEmpty, SW_SHOWDEFAULT), 0);
  ASSERT_EQ(stamps.size(), static_cast<std::size_t>(kFrames));
  for (const Stamp& s : stamps) ASSERT_GE(s.sprite_x, 0) << "the sprite is in every frame";

  const Stamp& first = stamps.front();
  const Stamp& last = stamps.back();
  const double seconds = (last.at_ms - first.at_ms) / 1000.0;
  ASSERT_GT(seconds, 0);
  const double fps = (kFrames - 1) / seconds;
  EXPECT_NEAR(fps, 60.0, 0.5) << GetParam() << " Hz";
  // 2 pixels a frame at 60 frames a second, as on a 60 Hz monitor.
  int travelled = 0;
  for (std::size_t i = 1; i < stamps.size(); ++i)
    travelled += std::abs(stamps[i].sprite_x - stamps[i - 1].sprite_x);
  const double speed = travelled / seconds;
  EXPECT_NEAR(speed, 120.0, 1.0) << GetParam() << " Hz";
  // No frame waits less than a refresh nor more than the two refreshes that
  // bracket its due time. (The first frame goes on the display's next
  // refresh, whenever that comes.)
  // A display slower than the mode shows only some frames, each still due
  // on its own time.
  const std::uint32_t refresh = std::min(16u, 1000u / static_cast<std::uint32_t>(GetParam()));
  for (std::size_t i = 2; i < stamps.size(); ++i) {
    const std::uint32_t gap = stamps[i].at_ms - stamps[i - 1].at_ms;
    EXPECT_LE(gap, 17u + refresh) << "frame " << i;
    EXPECT_GE(gap, 16u - refresh) << "frame " << i;
  }
}

// The display changes its refresh while the scene plays: slower than the
// mode, faster, back. The pace and the sprite's speed hold through it.
TEST_F(ShellTest, TheSpriteKeepsItsSpeedWhenTheDisplaysRefreshChangesWhilePlaying) {
  constexpr int kFrames = 241;
  const struct {
    int after_frame;
    int hz;
  } changes[] = {{60, 30}, {120, 144}, {180, 60}};
  host().set_refresh_hz(60);
  host().set_frame_limit(1);
  std::vector<Stamp> stamps;
  stamps.reserve(kFrames);
  host().onPresent = [this, &stamps, &changes](int nFrame) {
    stamps.push_back({host().frames().back().presented_at_ms, SpriteX(host().frames().back())});
    for (const auto& change : changes) {
      if (nFrame == change.after_frame) host().set_refresh_hz(change.hz);
    }
    if (nFrame == kFrames) ::PostMessageA(AfxGetSafeHwnd(theApp.m_pMainWnd), WM_CLOSE, 0, 0);
  };

  static char szEmpty[] = "";
  ASSERT_EQ(AfxWinMain(::GetModuleHandleA(NULL), NULL, szEmpty, SW_SHOWDEFAULT), 0);
  ASSERT_EQ(stamps.size(), static_cast<std::size_t>(kFrames));
  for (std::size_t start = 0; start + 60 < stamps.size(); start += 60) {
    SCOPED_TRACE("frames " + std::to_string(start) + " to " + std::to_string(start + 60));
    const double seconds = (stamps[start + 60].at_ms - stamps[start].at_ms) / 1000.0;
    ASSERT_GT(seconds, 0);
    EXPECT_NEAR(60 / seconds, 60.0, 1.0);
    int travelled = 0;
    for (std::size_t i = start + 1; i <= start + 60; ++i) {
      ASSERT_GE(stamps[i].sprite_x, 0) << "the sprite is in every frame";
      travelled += std::abs(stamps[i].sprite_x - stamps[i - 1].sprite_x);
    }
    EXPECT_NEAR(travelled / seconds, 120.0, 2.0);
  }
  // On the 144 Hz display the frames go on its refreshes: 2.4 of them a
  // frame, so 2 or 3 refreshes apart (13.9 or 20.8 ms), not 60 Hz's 16 or 17.
  for (std::size_t i = 123; i <= 180; ++i) {
    const std::uint32_t gap = stamps[i].at_ms - stamps[i - 1].at_ms;
    EXPECT_TRUE(gap == 13 || gap == 14 || gap == 20 || gap == 21)
        << "frame " << i << ": " << gap << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, PaceTest, testing::Values(30, 60, 144, 240),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::to_string(param.param) + "Hz";
                         });

}  // namespace
}  // namespace shell_test
