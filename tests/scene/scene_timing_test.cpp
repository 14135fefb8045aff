// SPDX-License-Identifier: MIT
// The airplane's frame timing against the virtual tick count.
#include <cstdint>
#include <ostream>

#include "scene_fixture.h"

namespace scene_test {
namespace {

struct TimingCase {
  const char* what;
  DWORD last_advance;
  int frame;
  DWORD now;
  int expected_frame;
  DWORD expected_last_advance;
};

std::ostream& operator<<(std::ostream& os, const TimingCase& c) { return os << c.what; }

class AnimateTiming : public SceneTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(AnimateTiming, AdvancesOnlyAfterMoreThanTheDelay) {
  const TimingCase& c = GetParam();
  CSprite sprite;
  sprite.m_frameCount = 12;
  sprite.m_frameDelay = 50;
  sprite.m_frame = c.frame;
  sprite.m_lastAdvance = c.last_advance;
  host().set_time_ms(c.now);

  EXPECT_EQ(sprite.Animate(), S_OK);
  EXPECT_EQ(sprite.m_frame, c.expected_frame);
  EXPECT_EQ(sprite.m_lastAdvance, c.expected_last_advance);
}

constexpr DWORD k2To31 = 0x80000000u;

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimateTiming,
    testing::Values(
        TimingCase{"exactly the delay", 0, 0, 50, 0, 0},
        TimingCase{"one past the delay", 0, 0, 51, 1, 51},
        TimingCase{"exactly the delay later on", 1000, 3, 1050, 3, 1000},
        TimingCase{"one past later on", 1000, 3, 1051, 4, 1051},
        TimingCase{"an hour late: still one frame", 1000, 3, 1000 + 3600000, 4, 1000 + 3600000},
        TimingCase{"after the last frame comes the first", 1000, 11, 2000, 0, 2000},
        TimingCase{"the tick count wraps: 66 ms", 0xFFFFFFFAu, 0, 60, 1, 60},
        TimingCase{"the tick count wraps: 50 ms", 0xFFFFFFFAu, 0, 44, 0, 0xFFFFFFFAu},
        // Differences of 2^31 ms or more are long, not negative.
        TimingCase{"first call past 2^31", 0, 0, k2To31, 1, k2To31},
        TimingCase{"first call at the top of the count", 0, 0, 0xFFFFFFFFu, 1, 0xFFFFFFFFu},
        TimingCase{"a pause of 2^31 + 10 ms", 100, 5, 100 + k2To31 + 10, 6, 100 + k2To31 + 10}));

using SceneTiming = SceneTest;

TEST_F(SceneTiming, TheNextAdvanceIsMeasuredFromTheCallNotFromTheDelay) {
  CSprite sprite;
  sprite.m_frameCount = 12;
  sprite.m_frameDelay = 50;
  sprite.m_lastAdvance = 1000;
  struct Step {
    DWORD now;
    int frame;
  };
  // A late call at 5000 advances once; the next needs more than 50 ms from 5000.
  static const Step kSteps[] = {{5000, 1}, {5001, 1}, {5050, 1}, {5051, 2}, {5101, 2}, {5102, 3}};
  for (const Step& s : kSteps) {
    host().set_time_ms(s.now);
    sprite.Animate();
    EXPECT_EQ(sprite.m_frame, s.frame) << "at " << s.now;
  }
}

// The same rules, seen on the screen: the scene starts with the tick count
// six short of wrapping.
TEST_F(SceneTiming, CapturedFramesFollowTheTickCountAcrossItsWrap) {
  struct Step {
    std::uint32_t now;
    int frame;
  };
  static const Step kSteps[] = {
      {0xFFFFFFFAu, 1},     // 2^32 - 6 since tick 0: long past the delay
      {60, 2},              // 66 ms later, across the wrap
      {110, 2},             // 50 ms: not more than the delay
      {111, 3},             // 51 ms
      {111 + 36000000, 4},  // ten hours: one frame
      {111 + 36000050, 4},
      {111 + 36000051, 5},
  };
  host().set_time_ms(kSteps[0].now);
  StartScene();
  for (const Step& s : kSteps) {
    host().set_time_ms(s.now);
    const MarkerScan markers(RenderAndCapture());
    EXPECT_EQ(markers.plane_frame(), s.frame) << "at " << s.now;
    EXPECT_EQ(markers.plane(s.frame), (Point{100, 300})) << "at " << s.now;
  }
}

}  // namespace
}  // namespace scene_test
