// The whole frame: CScene::RenderFrame draws the background, the bouncing
// sprite and the airplane into the back buffer and flips. The headless host
// keeps no frames here, so a flip costs what the device does and not a copy
// for the capture; BM_Ours_FrameCaptured shows that copy on top.
#include <benchmark/benchmark.h>

#include "bench_pixels.h"
#include "bench_scene.h"

namespace {

void RunFrames(benchmark::State& state, std::size_t frames_kept) {
  bench::SceneRig rig;
  if (!rig.error().empty()) {
    state.SkipWithError(rig.error().c_str());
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
