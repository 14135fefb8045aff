// SPDX-License-Identifier: MIT
// Keyed row copies. The fast kernels work on whole vectors with a
// branch-free select; the reference kernels are the plain per-pixel rule.
// Both go backwards when the destination starts after the source, so an
// overlapping same-surface row reads every source pixel before it is
// overwritten. The level is chosen once: the widest the processor runs,
// unless QUORVEL_CPU asks for less.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "keyed_row_fast.h"
#include "platform/quorvel/row_kernels.h"
#include "row_kernels_avx2.h"
#include "row_kernels_avx512.h"

namespace platform::quorvel {

namespace {

using detail::forward;
using detail::kColourBits;
using detail::load;
using detail::store;

// Chooses and hands out functions that copy a row of pixels but leave out those whose colour lies
// within low..high, both ends included. kernel_level settles the processor level on first use, and
// keyed_row_kernel turns a format and a level into a function pointer. The plain template here
// serves keyed_row_reference alone and is not part of that choice.
template <class T>
void keyed_reference(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, std::uint32_t low,
                     std::uint32_t high) {
  auto one = [&](std::size_t i) {
    const T s = load<T>(src, i);
    const std::uint32_t colour = static_cast<std::uint32_t>(s) & kColourBits<T>;
    // With low above high no colour can be inside the range, so the whole row is copied. The full
    // pixel is stored, including bits that the mask kept out of the comparison.
    if (colour < low || colour > high) store<T>(dst, i, s);
  };
  if (forward(dst, src)) {
    for (std::size_t i = 0; i < n; ++i) one(i);
  } else {
    // Counting from n down to 1 and using i - 1 keeps the unsigned index from wrapping below zero;
    // n = 0 copies nothing.
    for (std::size_t i = n; i > 0; --i) one(i - 1);
  }
}

bool has_avx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
#else
  return false;
#endif
}

// Order matters: kernel_level keeps the last supported entry as the best, so wider levels must
// come later.
constexpr KernelLevel kLevels[] = {KernelLevel::Baseline, KernelLevel::Avx2, KernelLevel::Avx512};

}  // namespace

const char* level_name(KernelLevel level) {
  switch (level) {
    case KernelLevel::Baseline:
      return "baseline";
    case KernelLevel::Avx2:
      return "avx2";
    case KernelLevel::Avx512:
      return "avx512";
  }
  return "?";
}

bool level_supported(KernelLevel level) {
  switch (level) {
    case KernelLevel::Baseline:
      return true;
    case KernelLevel::Avx2:
      // Both the processor and the build must have AVX2. Asking for one format is enough, as
      // keyed_row_avx2 has kernels for both formats or for neither.
      return has_avx2() && detail::keyed_row_avx2(PixelFormat::Rgb565) != nullptr;
    case KernelLevel::Avx512:
      return detail::cpu_has_avx512() && detail::keyed_row_avx512(PixelFormat::Rgb565) != nullptr;
  }
  return false;
}

KernelLevel capped_level(const char* cap, KernelLevel best) {
  if (cap == nullptr) return best;
  // A cap can lower the level but not raise it: "avx2" with best Avx512 gives Avx2, while "avx512"
  // with best Avx2 stays at Avx2. An unknown name leaves best as it is.
  for (KernelLevel level : kLevels)
    if (std::strcmp(cap, level_name(level)) == 0) return level < best ? level : best;
  return best;
}

const char* cap_refusal(const char* cap) {
  if (cap == nullptr) return nullptr;
  for (KernelLevel level : kLevels)
    if (std::strcmp(cap, level_name(level)) == 0) return level_supported(level) ? nullptr : "not on this processor";
  return nullptr;
}

KernelLevel kernel_level() {
  // The static runs this once, so later changes to the environment variable have no effect and the
  // message below is printed at most once.
  static const KernelLevel chosen = [] {
    KernelLevel best = KernelLevel::Baseline;
    for (KernelLevel level : kLevels)
      if (level_supported(level)) best = level;
    const char* cap = std::getenv("QUORVEL_CPU");
    const KernelLevel level = capped_level(cap, best);
    if (const char* refusal = cap_refusal(cap))
      std::fprintf(stderr, "QUORVEL_CPU=%s: %s; the %s kernels run\n", cap, refusal, level_name(level));
    return level;
  }();
  return chosen;
}

KeyedRowFn keyed_row_kernel(PixelFormat format, KernelLevel level) {
  // Callers that name a level must be ready for null; it keeps them from getting code the
  // processor cannot run.
  if (!level_supported(level)) return nullptr;
  switch (level) {
    case KernelLevel::Baseline:
      return format == PixelFormat::Rgb565 ? &detail::keyed_fast<std::uint16_t, 16>
                                           : &detail::keyed_fast<std::uint32_t, 16>;
    case KernelLevel::Avx2:
      return detail::keyed_row_avx2(format);
    case KernelLevel::Avx512:
      return detail::keyed_row_avx512(format);
  }
  return nullptr;
}

KeyedRowFn keyed_row_kernel(PixelFormat format) { return keyed_row_kernel(format, kernel_level()); }

KeyedRowFn keyed_row_reference(PixelFormat format) {
  return format == PixelFormat::Rgb565 ? &keyed_reference<std::uint16_t>
                                       : &keyed_reference<std::uint32_t>;
}

}  // namespace platform::quorvel
