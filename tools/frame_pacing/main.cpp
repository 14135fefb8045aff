// SPDX-License-Identifier: MIT
// frame_pacing [--refresh HZ] [--scale NAME] [--exec-at NS] [FRAMES]: runs the program itself
// (InitInstance, then Run) on the real screen, notes when each frame is
// presented, closes the main window after FRAMES frames (300 unless given)
// and prints how evenly they came and how much CPU the loop used. --refresh
// paces as if the display refreshed HZ times a second (a 144 Hz monitor, say)
// whatever it reports. --scale shows the mode fit (the default), integer,
// sharp or stretch, as the user's settings would. --exec-at says when the process was started, in
// nanoseconds of CLOCK_MONOTONIC: the time to the first frame is printed,
// and where it went.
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
#include "platform/settings/settings.h"
#include "recording_host.h"

namespace {

// Runs the real program under a host that records each frame, then turns the record into pacing,
// CPU and memory figures. The arguments choose the frame count, the refresh rate and the scale,
// and both settings and host are in place before the program starts. The host is given a callback
// that posts WM_CLOSE instead of sending it, so the program's own message loop handles the
// closing. When Run returns, main reads the recorded notes and prints the summary.
constexpr long kDefaultFrames = 300;
constexpr long kMaxFrames = 1000000;

constexpr long kMaxRefreshHz = 1000;

// Accepts the text only if all of it is a number from low to high, both included: "60x" and an
// empty text fail. An overflowing number comes back from strtol as the largest or smallest long,
// which is outside the limits used here. On failure *pValue keeps its old value.
bool ParseNumber(const char* text, long low, long high, long* pValue) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  *pValue = value;
  return true;
}

// The name must match exactly, case included. *pScale is written only on a match.
bool ParseScale(const std::string& name, platform::settings::Scale* pScale) {
  using platform::settings::Scale;
  const struct {
    const char* name;
    Scale scale;
  } scales[] = {{"fit", Scale::Fit},
                {"integer", Scale::Integer},
                {"sharp", Scale::Sharp},
                {"stretch", Scale::Stretch}};
  for (const auto& each : scales) {
    if (name == each.name) {
      *pScale = each.scale;
      return true;
    }
  }
  return false;
}

// Options are taken in one fixed order, each at most once. "--scale fit --refresh 60" fails,
// because after the scale "--refresh" is read as the frame count. *pScale and *pExecAt may already
// be changed when this returns false, so the caller should not use them then.
bool ParseArguments(int argc, char** argv, std::size_t* pFrames, int* pRefreshHz,
                    platform::settings::Scale* pScale, long long* pExecAt) {
  long frames = kDefaultFrames;
  // 0 means that no rate was given; the lower limit of 1 keeps a user from passing it.
  long refresh = 0;
  int next = 1;
  if (next < argc && std::string(argv[next]) == "--refresh") {
    if (next + 1 >= argc || !ParseNumber(argv[next + 1], 1, kMaxRefreshHz, &refresh)) return false;
    next += 2;
  }
  if (next < argc && std::string(argv[next]) == "--scale") {
    if (next + 1 >= argc || !ParseScale(argv[next + 1], pScale)) return false;
    next += 2;
  }
  if (next < argc && std::string(argv[next]) == "--exec-at") {
    if (next + 1 >= argc) return false;
    char* end = nullptr;
    *pExecAt = std::strtoll(argv[next + 1], &end, 10);
    // Zero and negative times are refused because main takes 0 to mean that the option was absent.
    if (end == argv[next + 1] || *end != '\0' || *pExecAt <= 0) return false;
    next += 2;
  }
  // Two frames make the first interval.
  if (next < argc && !ParseNumber(argv[next++], 2, kMaxFrames, &frames)) return false;
  // Anything left over is an error, so a misplaced option is not silently ignored.
  if (next != argc) return false;
  *pFrames = static_cast<std::size_t>(frames);
  *pRefreshHz = static_cast<int>(refresh);
  return true;
}

// CPU time as a share of one core: 50 ms of CPU in 200 ms gives 25. Several busy threads can take
// it above 100. An empty time span gives 0 instead of a division by zero.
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
  // The mean is in milliseconds, so 20 ms gives 50 frames per second. It is 0 when there is no
  // interval, and the line is then left out.
  if (s.mean > 0) std::printf("frames per second: %.2f\n", 1000.0 / s.mean);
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

double Ms(frame_pacing::Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The first line is the total and the indented ones show where time went. They need not add up to
// it, since time outside the listed steps has no line.
void PrintStartup(long long nExecAt, frame_pacing::Clock::time_point mainAt,
                  const frame_pacing::StartupNotes& s, frame_pacing::Clock::time_point firstFrame) {
  // steady_clock is CLOCK_MONOTONIC, the clock the caller read.
  const frame_pacing::Clock::time_point exec{std::chrono::nanoseconds(nExecAt)};
  std::printf("first frame: %.1f ms after exec\n", Ms(firstFrame - exec));
  std::printf("  to main: %.1f ms\n", Ms(mainAt - exec));
  std::printf("  main to the first window asked for: %.1f ms\n", Ms(s.first_window_asked - mainAt));
  std::printf("  making windows (starts the display): %.1f ms\n", Ms(s.making_windows));
  std::printf("  showing windows (the X server maps, the window manager places): %.1f ms\n",
              Ms(s.showing_windows));
  std::printf("  entering fullscreen (the window manager's answer included): %.1f ms\n",
              Ms(s.entering_fullscreen));
}

}  // namespace

int main(int argc, char** argv) {
  // Both clocks are read before anything else, so the whole-run figure includes parsing and
  // start-up.
  const auto started = frame_pacing::Clock::now();
  const auto cpuAtStart = frame_pacing::process_cpu_time();

  std::size_t nFrames = 0;
  int nRefreshHz = 0;
  long long nExecAt = 0;
  // Starts from the current settings, so without --scale the user's own scale stays in force.
  platform::settings::Settings settings = platform::settings::current();
  if (!ParseArguments(argc, argv, &nFrames, &nRefreshHz, &settings.scale, &nExecAt)) {
    std::fprintf(stderr,
                 "usage: frame_pacing [--refresh HZ] [--scale fit|integer|sharp|stretch] "
                 "[--exec-at NS] [FRAMES]"
                 "   (HZ 1 to %ld; FRAMES 2 to %ld, default %ld)\n",
                 kMaxRefreshHz, kMaxFrames, kDefaultFrames);
    return 64;
  }
  platform::settings::set_current(settings);

  // Installed before anything reaches the host, so every frame goes through it.
  auto host = std::make_unique<frame_pacing::RecordingHost>(
      platform::host::make_sdl_host({.display_refresh_hz = nRefreshHz}), nFrames,
      [] { ::PostMessageA(AfxGetSafeHwnd(theApp.m_pMainWnd), WM_CLOSE, 0, 0); });
  // Ownership moves to the platform on the next line, so this reference is the way back to the
  // notes. It is valid only while that host stays installed.
  const frame_pacing::RecordingHost& recorder = *host;
  platform::host::install(std::move(host));

  static char szCmdLine[] = "";
  if (!AfxWinInit(::GetModuleHandleA(NULL), NULL, szCmdLine, SW_SHOWDEFAULT) ||
      !theApp.InitInstance()) {
    std::fprintf(stderr, "frame_pacing: the program did not start (are its pictures beside it?)\n");
    // A failed start may already have made the main window, so it is destroyed before leaving.
    if (theApp.m_pMainWnd != NULL) theApp.m_pMainWnd->DestroyWindow();
    return 1;
  }
  const int nExitCode = theApp.Run();
  // Read straight after Run, so that the summary's own work is not counted.
  const auto ended = frame_pacing::Clock::now();
  const auto cpuAtEnd = frame_pacing::process_cpu_time();

  const auto& notes = recorder.notes();
  std::vector<frame_pacing::Clock::time_point> stamps;
  stamps.reserve(notes.size());
  for (const auto& note : notes) stamps.push_back(note.at);

  // Measured from the first frame to the last, which leaves out start-up and shutdown. With fewer
  // than two frames there is no span, and it stays 0.
  double cpuFrames = 0;
  if (notes.size() >= 2)
    cpuFrames = Percent(notes.back().cpu - notes.front().cpu, notes.back().at - notes.front().at);
  Print(frame_pacing::summarise(stamps), cpuFrames, Percent(cpuAtEnd - cpuAtStart, ended - started),
        recorder.busiest());
  if (nExecAt > 0 && !notes.empty())
    PrintStartup(nExecAt, started, recorder.startup(), notes.front().at);

  // The figures are printed even for a short run; the exit status then tells a script not to take
  // them as complete.
  if (nExitCode != 0 || notes.size() != nFrames) {
    std::fprintf(stderr, "frame_pacing: the program ended early (exit code %d after %zu frames)\n",
                 nExitCode, notes.size());
    return 2;
  }
  return 0;
}
