// SPDX-License-Identifier: MIT
// The whole frame: CScene::RenderFrame draws the background, the bouncing
// sprite and the airplane into the back buffer and flips. The headless host
// keeps no frames here, so a flip costs what the device does and not a copy
// for the capture; BM_Ours_FrameCaptured shows that copy on top.
#include <benchmark/benchmark.h>

#include "bench_pixels.h"
#include "bench_scene.h"
#include "picture_markers.h"

namespace {

void RunFrames(benchmark::State& state, std::size_t frames_kept) {
  bench::SceneRig rig;
  if (!rig.error().empty()) {
    state.SkipWithError(rig.error().c_str());
    return;
  }
  // One frame kept and checked first: the background, the sprite and the
  // airplane each show their marker where the scene draws them.
  rig.host().set_frame_limit(1);
  rig.host().advance_ms(60);
  rig.scene().RenderFrame();
  const CSprite& sprite = rig.scene().m_sprite;
  const CSprite& plane = rig.scene().m_plane;
  if (rig.host().frames().empty() ||
      rig.host().frames().back().at(pictures::kBackgroundMarker.x, pictures::kBackgroundMarker.y) !=
          pictures::kBackgroundMarker565 ||
      rig.host().frames().back().at(sprite.m_x + pictures::kSpriteMarker.x,
                                    sprite.m_y + pictures::kSpriteMarker.y) !=
          pictures::kSpriteMarker565 ||
      rig.host().frames().back().at(plane.m_x + pictures::kPlaneMarker.x,
                                    plane.m_y + pictures::kPlaneMarker.y) !=
          pictures::plane_marker565(plane.m_frame)) {
    state.SkipWithError("the frame was not drawn");
    return;
  }
  rig.host().set_frame_limit(frames_kept);
  for (auto _ : state) {
    rig.host().advance_ms(60);  // past the airplane's delay: it advances every frame
    rig.scene().RenderFrame();
    benchmark::ClobberMemory();
  }
  bench::set_pixels(state, bench::kFramePixels);
}

void BM_Ours_Frame(benchmark::State& state) { RunFrames(state, 0); }
BENCHMARK(BM_Ours_Frame);

void BM_Ours_FrameCaptured(benchmark::State& state) { RunFrames(state, 1); }
BENCHMARK(BM_Ours_FrameCaptured);

}  // namespace
