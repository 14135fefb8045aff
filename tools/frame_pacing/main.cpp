// frame_pacing [FRAMES]: runs the program itself (InitInstance, then Run) on
// the real screen, notes when each frame is presented, closes the main window
// after FRAMES frames (300 unless given) and prints how evenly they came and
// how much CPU the loop used.
#include <afxwin.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_app.h"
#include "interval_stats.h"
#include "platform/host/sdl_host.h"
#include "recording_host.h"

namespace {

constexpr long kDefaultFrames = 300;
constexpr long kMaxFrames = 1000000;

bool ParseFrames(int argc, char** argv, std::size_t* pFrames) {
  long frames = kDefaultFrames;
  if (argc > 2) return false;
  if (argc == 2) {
    char* end = nullptr;
    frames = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0') return false;
  }
  // Two frames make the first interval.
  if (frames < 2 || frames > kMaxFrames) return false;
  *pFrames = static_cast<std::size_t>(frames);
  return true;
}

double Percent(std::chrono::microseconds cpu, frame_pacing::Clock::duration wall) {
  const double seconds = std::chrono::duration<double>(wall).count();
  if (seconds <= 0) return 0;
  return 100.0 * std::chrono::duration<double>(cpu).count() / seconds;
}

void Print(const frame_pacing::IntervalStats& s, double cpuFrames, double cpuWhole,
           const frame_pacing::ProcessStatus& busiest) {
  std::printf("frames: %zu\n", s.frames);
  std::printf("intervals: %zu\n", s.intervals);
  std::printf("mean interval: %.3f ms\n", s.mean);
  std::printf("median: %.3f ms\n", s.median);
  std::printf("p5: %.3f ms\n", s.p5);
  std::printf("p95: %.3f ms\n", s.p95);
  std::printf("min: %.3f ms\n", s.min);
  std::printf("max: %.3f ms\n", s.max);
  std::printf("stddev: %.3f ms\n", s.stddev);
  std::printf("drops (> 1.5 x median): %zu\n", s.drops);
  std::printf("cpu while drawing: %.1f %% of one core\n", cpuFrames);
  std::printf("cpu whole run: %.1f %% of one core\n", cpuWhole);
  std::printf("resident while drawing: %.1f MB (peak since start %.1f MB)\n",
              static_cast<double>(busiest.resident_kb) / 1024,
              static_cast<double>(busiest.peak_resident_kb) / 1024);
  std::printf("threads while drawing: %ld\n", busiest.threads);
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = frame_pacing::Clock::now();
  const auto cpuAtStart = frame_pacing::process_cpu_time();

  std::size_t nFrames = 0;
  if (!ParseFrames(argc, argv, &nFrames)) {
    std::fprintf(stderr, "usage: frame_pacing [FRAMES]   (2 to %ld, default %ld)\n", kMaxFrames,
                 kDefaultFrames);
    return 64;
  }

  // Installed before anything reaches the host, so every frame goes through it.
  auto host = std::make_unique<frame_pacing::RecordingHost>(
      platform::host::make_sdl_host(), nFrames,
      [] { ::PostMessageA(AfxGetSafeHwnd(theApp.m_pMainWnd), WM_CLOSE, 0, 0); });
  const frame_pacing::RecordingHost& recorder = *host;
  platform::host::install(std::move(host));

  static char szCmdLine[] = "";
  if (!AfxWinInit(::GetModuleHandleA(NULL), NULL, szCmdLine, SW_SHOWDEFAULT) ||
      !theApp.InitInstance()) {
    std::fprintf(stderr, "frame_pacing: the program did not start (are its pictures beside it?)\n");
    if (theApp.m_pMainWnd != NULL) theApp.m_pMainWnd->DestroyWindow();
    return 1;
  }
  const int nExitCode = theApp.Run();
  const auto ended = frame_pacing::Clock::now();
  const auto cpuAtEnd = frame_pacing::process_cpu_time();

  const auto& notes = recorder.notes();
  std::vector<frame_pacing::Clock::time_point> stamps;
  stamps.reserve(notes.size());
  for (const auto& note : notes) stamps.push_back(note.at);

  double cpuFrames = 0;
  if (notes.size() >= 2)
    cpuFrames = Percent(notes.back().cpu - notes.front().cpu, notes.back().at - notes.front().at);
  Print(frame_pacing::summarise(stamps), cpuFrames,
        Percent(cpuAtEnd - cpuAtStart, ended - started), recorder.busiest());

  if (nExitCode != 0 || notes.size() != nFrames) {
    std::fprintf(stderr, "frame_pacing: the program ended early (exit code %d after %zu frames)\n",
                 nExitCode, notes.size());
    return 2;
  }
  return 0;
}
