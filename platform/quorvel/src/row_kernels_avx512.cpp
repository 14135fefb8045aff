// Keyed rows with AVX-512 masked stores: a key pixel is simply not written,
// so the destination is never read. 256-bit vectors (AVX-512VL), so the
// processor keeps its clock. Only the two kernel functions carry the wider
// target; the overlap fallback below is the baseline build.
#include "row_kernels_avx512.h"

#include <cstdint>
#include <cstring>

#include "keyed_row_fast.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_KEYED_AVX512 1
#endif

namespace platform::quorvel::detail {

#if defined(QV_KEYED_AVX512)
namespace {

bool rows_apart(const std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes) {
  const auto d = reinterpret_cast<std::uintptr_t>(dst);
  const auto s = reinterpret_cast<std::uintptr_t>(src);
  return d + bytes <= s || s + bytes <= d;
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) void keyed16_avx512(std::uint8_t* dst, const std::uint8_t* src,
                                                                       std::size_t n, std::uint32_t low,
                                                                       std::uint32_t high) {
  if (!rows_apart(dst, src, n * 2)) return keyed_fast<std::uint16_t, 16>(dst, src, n, low, high);
  if (high > 0xFFFFu) high = 0xFFFFu;
  if (low > high) {
    std::memmove(dst, src, n * 2);
    return;
  }
  const __m256i lo = _mm256_set1_epi16(static_cast<short>(low));
  const __m256i span = _mm256_set1_epi16(static_cast<short>(high - low));
  constexpr std::size_t kLanes = 16;
  std::size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * i));
    const __mmask16 shown = _mm256_cmpgt_epu16_mask(_mm256_sub_epi16(s, lo), span);
    _mm256_mask_storeu_epi16(dst + 2 * i, shown, s);
  }
  if (i < n) {
    const auto rest = static_cast<__mmask16>((1u << (n - i)) - 1u);
    const __m256i s = _mm256_maskz_loadu_epi16(rest, src + 2 * i);
    const __mmask16 shown = _mm256_mask_cmpgt_epu16_mask(rest, _mm256_sub_epi16(s, lo), span);
    _mm256_mask_storeu_epi16(dst + 2 * i, shown, s);
  }
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) void keyed32_avx512(std::uint8_t* dst, const std::uint8_t* src,
                                                                       std::size_t n, std::uint32_t low,
                                                                       std::uint32_t high) {
  if (!rows_apart(dst, src, n * 4)) return keyed_fast<std::uint32_t, 16>(dst, src, n, low, high);
  if (high > 0x00FFFFFFu) high = 0x00FFFFFFu;
  if (low > high) {
    std::memmove(dst, src, n * 4);
    return;
  }
  const __m256i lo = _mm256_set1_epi32(static_cast<int>(low));
  const __m256i span = _mm256_set1_epi32(static_cast<int>(high - low));
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  constexpr std::size_t kLanes = 8;
  std::size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
    const __m256i c = _mm256_sub_epi32(_mm256_and_si256(s, colour), lo);
    _mm256_mask_storeu_epi32(dst + 4 * i, _mm256_cmpgt_epu32_mask(c, span), s);
  }
  if (i < n) {
    const auto rest = static_cast<__mmask8>((1u << (n - i)) - 1u);
    const __m256i s = _mm256_maskz_loadu_epi32(rest, src + 4 * i);
    const __m256i c = _mm256_sub_epi32(_mm256_and_si256(s, colour), lo);
    _mm256_mask_storeu_epi32(dst + 4 * i, _mm256_mask_cmpgt_epu32_mask(rest, c, span), s);
  }
}

}  // namespace

KeyedRowFn keyed_row_avx512(PixelFormat format) {
  return format == PixelFormat::Rgb565 ? &keyed16_avx512 : &keyed32_avx512;
}

bool cpu_has_avx512() {
  static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                __builtin_cpu_supports("avx512vl");
  return supported;
}
#else
KeyedRowFn keyed_row_avx512(PixelFormat) { return nullptr; }
bool cpu_has_avx512() { return false; }
#endif

}  // namespace platform::quorvel::detail
