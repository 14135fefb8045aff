// SPDX-License-Identifier: MIT
// The benchmark binary's entry: Google Benchmark's own output (console, or
// JSON with --benchmark_format=json), then a summary of every figure as a ratio to
// BM_Memcpy_Frame of the same run, time per pixel against time per pixel.
// The summary goes to stdout after a console report and to stderr otherwise,
// so that a JSON report stays a JSON document.
#include <benchmark/benchmark.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/quorvel/row_kernels.h"

namespace {

constexpr const char* kReference = "BM_Memcpy_Frame";

// Goals, as the most a figure may cost in frame copies per pixel: one with
// AVX2 kernels or wider, one at the baseline (0: none), and a rival of the
// same run that the figure may not exceed either (null: none).
struct Target {
  const char* name;
  double at_most_wide;
  double at_most_baseline;
  const char* rival;
};
constexpr Target kTargets[] = {
    {"BM_Ours_OpaqueBlit", 1.2, 1.2, nullptr},
    {"BM_Ours_KeyedShape150", 0.6, 0, "BM_Sdl_KeyedShape150_RLE"},
    {"BM_Ours_KeyedProgramSprites", 0.6, 0, "BM_Sdl_KeyedProgramSprites_RLE"},
    // The worst case: kept where the select kernel had it with AVX2. The
    // baseline runs the same select code as before, on narrower vectors.
    {"BM_Ours_KeyedRandom150", 2.7, 0, nullptr},
    {"BM_Ours_Frame", 1.1, 1.2, nullptr},
    {"BM_Ours_LoadPicture", 25.0, 25.0, nullptr},
};

// What the figures ran on: the processor, the system's kernel and the
// level of our row kernels.
void PrintMachine(std::FILE* out) {
  std::string processor = "unknown processor";
  if (std::FILE* info = std::fopen("/proc/cpuinfo", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, info) != nullptr) {
      if (std::strncmp(line, "model name", 10) != 0) continue;
      const char* colon = std::strchr(line, ':');
      if (colon != nullptr) processor = colon + 1 + std::strspn(colon + 1, " \t");
      processor.erase(processor.find_last_not_of(" \n") + 1);
      break;
    }
    std::fclose(info);
  }
  utsname system{};
  const char* release = uname(&system) == 0 ? system.release : "unknown";
  using platform::quorvel::KernelLevel;
  std::string supported;
  for (KernelLevel level : platform::cpu::kLevels)
    if (platform::quorvel::level_supported(level))
      supported +=
          std::string(supported.empty() ? "" : ", ") + platform::quorvel::level_name(level);
  const char* cap = std::getenv("QUORVEL_CPU");
  std::fprintf(out, "\nProcessor: %s; system kernel %s\n", processor.c_str(), release);
  const char* refusal = platform::quorvel::cap_refusal(cap);
  std::fprintf(out, "Kernel level: %s (this processor runs %s; QUORVEL_CPU%s%s%s%s)\n",
               platform::quorvel::level_name(platform::quorvel::kernel_level()), supported.c_str(),
               cap != nullptr ? "=" : " unset", cap != nullptr ? cap : "",
               refusal != nullptr ? ": " : "", refusal != nullptr ? refusal : "");
}

// Passes every report on to the chosen display reporter and keeps, for each
// benchmark, its time per pixel: the median when repetitions give one,
// else the last run.
class RatioCollector : public benchmark::BenchmarkReporter {
 public:
  explicit RatioCollector(std::unique_ptr<benchmark::BenchmarkReporter> display)
      : m_display(std::move(display)) {}

  bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    m_display->ReportRuns(runs);
    for (const Run& run : runs) Keep(run);
  }
  void Finalize() override { m_display->Finalize(); }

  void PrintSummary(std::FILE* out) const {
    const auto reference = m_perPixel.find(kReference);
    if (reference == m_perPixel.end() || reference->second.seconds <= 0) {
      std::fprintf(out, "\nNo %s in this run: no ratios.\n", kReference);
      return;
    }
    const double ref = reference->second.seconds;
    const bool wide = platform::quorvel::kernel_level() != platform::quorvel::KernelLevel::Baseline;
    std::fprintf(out, "\nPer pixel, as a ratio to %s (%.3f ns per pixel):\n", kReference,
                 ref * 1e9);
    std::fprintf(out, "%-36s %10s  %s\n", "benchmark", "ratio", "target");
    for (const auto& [name, figure] : m_perPixel) {
      const double ratio = figure.seconds / ref;
      const Target* target = TargetOf(name);
      if (target != nullptr && (wide ? target->at_most_wide : target->at_most_baseline) <= 0 &&
          target->rival == nullptr)
        target = nullptr;  // no target at this level
      if (target == nullptr) {
        std::fprintf(out, "%-36s %9.2fx\n", name.c_str(), ratio);
        continue;
      }
      std::string goal;
      bool met = true;
      const double at_most = wide ? target->at_most_wide : target->at_most_baseline;
      if (at_most > 0) {
        goal = "at most " + Format(at_most);
        met = ratio <= at_most;
      }
      const auto rival =
          target->rival != nullptr ? m_perPixel.find(target->rival) : m_perPixel.end();
      if (rival != m_perPixel.end()) {
        const double theirs = rival->second.seconds / ref;
        goal += std::string(goal.empty() ? "" : ", ") + "at most " + target->rival + " " +
                Format(theirs);
        met = met && ratio <= theirs;
      }
      if (goal.empty()) {  // its only goal is a rival this run left out
        std::fprintf(out, "%-36s %9.2fx\n", name.c_str(), ratio);
        continue;
      }
      std::fprintf(out, "%-36s %9.2fx  %s: %s\n", name.c_str(), ratio, goal.c_str(),
                   met ? "met" : "MISSED");
    }
  }

 private:
  struct Figure {
    double seconds = 0;  // per pixel
    bool from_median = false;
  };

  static std::string Format(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", ratio);
    return text;
  }

  static const Target* TargetOf(const std::string& name) {
    for (const Target& t : kTargets)
      if (name == t.name) return &t;
    return nullptr;
  }

  void Keep(const Run& run) {
    if (run.error_occurred) return;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) return;
    const auto pixels = run.counters.find("pixels");
    if (pixels == run.counters.end() || pixels->second.value <= 0) return;
    const std::string name = run.run_name.str();
    Figure& figure = m_perPixel[name];
    if (figure.from_median && !median) return;
    const double seconds =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    figure.seconds = seconds / pixels->second.value;
    figure.from_median = median;
  }

  std::unique_ptr<benchmark::BenchmarkReporter> m_display;
  std::map<std::string, Figure> m_perPixel;
};

// The display reporter Google Benchmark would pick for --benchmark_format.
std::unique_ptr<benchmark::BenchmarkReporter> DisplayFor(int argc, char** argv, bool& console) {
  std::string format = "console";
  for (int i = 1; i < argc; ++i) {
    constexpr const char* kFlag = "--benchmark_format=";
    if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0)
      format = argv[i] + std::strlen(kFlag);
  }
  console = format == "console";
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  const bool colour = isatty(STDOUT_FILENO) != 0;
  return std::make_unique<benchmark::ConsoleReporter>(colour ? benchmark::ConsoleReporter::OO_Color
                                                             : benchmark::ConsoleReporter::OO_None);
}

}  // namespace

int main(int argc, char** argv) {
  bool console = true;
  std::unique_ptr<benchmark::BenchmarkReporter> display = DisplayFor(argc, argv, console);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioCollector collector(std::move(display));
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::fflush(stdout);
  PrintMachine(console ? stdout : stderr);
  collector.PrintSummary(console ? stdout : stderr);
  benchmark::Shutdown();
  return 0;
}
