// SPDX-License-Identifier: MIT
#include "platform/cpu/level.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace platform::cpu {

namespace {

// Chooses the processor's vector level for the whole process. detect answers for one level,
// detected keeps the answers for all of them, and level lowers the best one to what QUORVEL_CPU
// names. Both results are function-local statics, computed on first use, so changing the variable
// later has no effect.
bool detect(Level level) {
  switch (level) {
    case Level::Baseline:
      return true;
#if defined(__x86_64__) || defined(__i386__)
    case Level::Avx2:
      return __builtin_cpu_supports("avx2");
    case Level::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl");
#else
    case Level::Avx2:
    case Level::Avx512:
      return false;
#endif
  }
  return false;
}

// Each level's answer, asked of the processor once.
struct Detected {
  // Filled in kLevels order but looked up by enum value, so the two orders must stay the same.
  bool runs[std::size(kLevels)];
  Level best = Level::Baseline;
};

const Detected& detected() {
  static const Detected found = [] {
    Detected d{};
    for (std::size_t i = 0; i < std::size(kLevels); ++i) {
      d.runs[i] = detect(kLevels[i]);
      // The last level that runs wins, which is the highest because kLevels goes lowest first.
      if (d.runs[i]) d.best = kLevels[i];
    }
    return d;
  }();
  return found;
}

}  // namespace

const char* level_name(Level level) {
  switch (level) {
    case Level::Baseline:
      return "baseline";
    case Level::Avx2:
      return "avx2";
    case Level::Avx512:
      return "avx512";
  }
  return "?";
}

bool processor_runs(Level level) {
  const auto i = static_cast<std::size_t>(level);
  return i < std::size(kLevels) && detected().runs[i];
}

Level capped_level(const char* cap, Level best) {
  if (cap == nullptr) return best;
  // The match is exact, case included. Cap "avx2" turns best Avx512 into Avx2 but leaves Baseline
  // alone.
  for (Level level : kLevels)
    if (std::strcmp(cap, level_name(level)) == 0) return level < best ? level : best;
  return best;
}

const char* cap_refusal(const char* cap) {
  if (cap == nullptr) return nullptr;
  for (Level level : kLevels)
    if (std::strcmp(cap, level_name(level)) == 0)
      return processor_runs(level) ? nullptr : "not on this processor";
  return nullptr;
}

Level level() {
  static const Level chosen = [] {
    const char* cap = std::getenv("QUORVEL_CPU");
    const Level capped = capped_level(cap, detected().best);
    // A refusal implies a cap that was set, so cap is not null in the message.
    if (const char* refusal = cap_refusal(cap))
      std::fprintf(stderr, "QUORVEL_CPU=%s: %s; the %s kernels run\n", cap, refusal,
                   level_name(capped));
    return capped;
  }();
  return chosen;
}

}  // namespace platform::cpu
