// SPDX-License-Identifier: MIT
// Every surface loses its memory, again and again: each whole frame that
// follows a loss is the frame a run without loss shows at the same clock,
// and nothing is leaked or kept.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scene_fixture.h"

namespace scene_test {
namespace {

// Each case loses everything this many times; a refill reads and converts
// all three pictures, so the losses, not the frames, set the run time.
constexpr int kLosses = 150;
// The longest storm (every 7th frame) lets the sprite bounce at both ends (a
// cycle is 490 frames); the airplane runs through its strip many times.
constexpr int kLongestStorm = 7 * kLosses + 1;
// Frames without loss after the storm: the scene must be whole again.
constexpr int kCalmFrames = 3;
// Frame spacing, not a divisor of the airplane's 50 ms delay, so that its
// frame changes after two or after three frames.
constexpr std::uint32_t kFrameMs = 17;

std::size_t Fingerprint(const platform::host::CapturedFrame& frame) {
  const std::string_view bytes(reinterpret_cast<const char*>(frame.pixels.data()),
                               frame.pixels.size() * sizeof(frame.pixels[0]));
  return std::hash<std::string_view>{}(bytes);
}

// Everything that must not grow while surfaces are lost and refilled.
struct Held {
  platform::quorvel::LiveObjects qv;
  platform::gdi::LiveObjects gdi;
  std::size_t surface_memory = 0;

  static Held Now() {
    return {platform::quorvel::live_objects(), platform::gdi::live_objects(),
            platform::quorvel::surface_memory_in_use()};
  }
};

testing::AssertionResult SameHeld(const Held& a, const Held& b) {
  if (a.qv.total() == b.qv.total() && a.qv.references == b.qv.references &&
      a.qv.detached_surfaces == b.qv.detached_surfaces && a.gdi.total() == b.gdi.total() &&
      a.surface_memory == b.surface_memory) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "quorvel objects " << a.qv.total() << " -> " << b.qv.total() << ", references "
         << a.qv.references << " -> " << b.qv.references << ", detached " << a.qv.detached_surfaces
         << " -> " << b.qv.detached_surfaces << ", gdi objects " << a.gdi.total() << " -> "
         << b.gdi.total() << ", surface bytes " << a.surface_memory << " -> " << b.surface_memory;
}

class LossStorm : public SceneTest, public testing::WithParamInterface<int> {
 protected:
  static std::uint32_t ClockAt(int n) {
    return kStartTime + kFrameMs * static_cast<std::uint32_t>(n);
  }
  static int StormFrames(int every) { return every * kLosses + 1; }
  static bool LossBefore(int n, int every) {
    return n > 0 && n < StormFrames(every) && n % every == 0;
  }

  // The screens of a run without loss, one fingerprint per frame; made once
  // for every case, with a scene of its own.
  const std::vector<std::size_t>& CleanRun() {
    static std::vector<std::size_t> s_prints;
    if (!s_prints.empty()) return s_prints;
    StartScene();
    for (int n = 0; n < kLongestStorm + kCalmFrames; ++n) {
      host().set_time_ms(ClockAt(n));
      s_prints.push_back(Fingerprint(RenderAndCapture()));
    }
    RebuildScene();
    return s_prints;
  }
};

TEST_P(LossStorm, EveryWholeFrameIsTheFrameOfARunWithoutLossAndNothingGrows) {
  const int every = GetParam();
  const std::vector<std::size_t>& clean = CleanRun();
  // The sprite moves every frame, so a frame shown at the wrong moment (or
  // not refilled) cannot pass for the right one.
  for (std::size_t n = 1; n < clean.size(); ++n) ASSERT_NE(clean[n], clean[n - 1]) << "frame " << n;

  StartScene();
  host().set_time_ms(ClockAt(0));
  ASSERT_EQ(Fingerprint(RenderAndCapture()), clean[0]);
  const Held baseline = Held::Now();

  int losses = 0;
  int whole_after_loss = 0;
  bool lost_last = false;
  for (int n = 1; n < StormFrames(every) + kCalmFrames; ++n) {
    host().set_time_ms(ClockAt(n));
    const bool lose = LossBefore(n, every);
    if (lose) {
      platform::quorvel::lose_all_surfaces();
      ++losses;
    }
    host().clear_frames();
    scene().RenderFrame();
    if (lose) {
      // The flip found the chain lost: that frame never reaches the screen.
      ASSERT_EQ(FrameCount(), 0u) << "frame " << n;
    } else {
      ASSERT_EQ(FrameCount(), 1u) << "frame " << n;
      ASSERT_EQ(Fingerprint(LastFrame()), clean[static_cast<std::size_t>(n)]) << "frame " << n;
      if (lost_last) ++whole_after_loss;
    }
    ASSERT_TRUE(SameHeld(baseline, Held::Now())) << "after frame " << n;
    lost_last = lose;
  }
  EXPECT_EQ(losses, kLosses);
  // With a loss before every frame only the calm after the storm shows a
  // whole frame; otherwise every loss is followed by one.
  EXPECT_EQ(whole_after_loss, every == 1 ? 1 : kLosses);
}

std::string CaseName(const testing::TestParamInfo<int>& param) {
  return std::to_string(param.param) + "Frames";
}

INSTANTIATE_TEST_SUITE_P(Every, LossStorm, testing::Values(1, 2, 7), CaseName);

}  // namespace
}  // namespace scene_test
