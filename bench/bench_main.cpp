// The benchmark binary's entry: Google Benchmark's own output (console, or
// JSON with --benchmark_format=json), then a summary of every figure as a ratio to
// BM_Memcpy_Frame of the same run, time per pixel against time per pixel.
// The summary goes to stdout after a console report and to stderr otherwise,
// so that a JSON report stays a JSON document.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kReference = "BM_Memcpy_Frame";

// Goals, as the most a figure may cost in frame copies per pixel.
struct Target {
  const char* name;
  double at_most;
};
constexpr Target kTargets[] = {
    {"BM_Ours_OpaqueBlit", 1.2},
    {"BM_Ours_KeyedBlit150", 1.0},
    {"BM_Ours_Frame", 1.5},
    {"BM_Ours_LoadPicture", 25.0},
};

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
    std::fprintf(out, "\nPer pixel, as a ratio to %s (%.3f ns per pixel):\n", kReference, ref * 1e9);
    std::fprintf(out, "%-36s %10s %10s %8s\n", "benchmark", "ratio", "target", "");
    for (const auto& [name, figure] : m_perPixel) {
      const double ratio = figure.seconds / ref;
      const Target* target = TargetOf(name);
      if (target != nullptr) {
        std::fprintf(out, "%-36s %9.2fx %9.2fx %8s\n", name.c_str(), ratio, target->at_most,
                     ratio <= target->at_most ? "met" : "MISSED");
      } else {
        std::fprintf(out, "%-36s %9.2fx\n", name.c_str(), ratio);
      }
    }
  }

 private:
  struct Figure {
    double seconds = 0;  // per pixel
    bool from_median = false;
  };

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
    const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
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
    if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) format = argv[i] + std::strlen(kFlag);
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
  collector.PrintSummary(console ? stdout : stderr);
  benchmark::Shutdown();
  return 0;
}
