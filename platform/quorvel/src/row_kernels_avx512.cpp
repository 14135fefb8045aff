// SPDX-License-Identifier: MIT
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

// One row of separate rows; the key range is already clamped and not empty.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void keyed16_row(
    std::uint8_t* dst, const std::uint8_t* src, std::size_t n, __m256i lo, __m256i span) {
  constexpr std::size_t kLanes = 16;
  // A partial first vector brings the stores to a 32-byte boundary: a store
  // split over two cache lines costs about two, a split load far less.
  std::size_t i = ((32u - (reinterpret_cast<std::uintptr_t>(dst) & 31u)) & 31u) / 2u;
  if (i > n) i = n;
  if (i > 0) {
    const auto head = static_cast<__mmask16>((1u << i) - 1u);
    const __m256i s = _mm256_maskz_loadu_epi16(head, src);
    const __mmask16 shown = _mm256_mask_cmpgt_epu16_mask(head, _mm256_sub_epi16(s, lo), span);
    _mm256_mask_storeu_epi16(dst, shown, s);
  }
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

__attribute__((target("avx512f,avx512bw,avx512vl"))) void keyed16_avx512(std::uint8_t* dst, const std::uint8_t* src,
                                                                       std::size_t n, std::uint32_t low,
                                                                       std::uint32_t high) {
  if (!rows_apart(dst, src, n * 2)) return keyed_fast<std::uint16_t, 16>(dst, src, n, low, high);
  if (high > 0xFFFFu) high = 0xFFFFu;
  if (low > high) {
    std::memmove(dst, src, n * 2);
    return;
  }
  keyed16_row(dst, src, n, _mm256_set1_epi16(static_cast<short>(low)),
              _mm256_set1_epi16(static_cast<short>(high - low)));
}

// The key is set up once for the whole rectangle, not once a row.
__attribute__((target("avx512f,avx512bw,avx512vl"))) void keyed16_rect_avx512(
    std::uint8_t* dst, std::size_t dst_pitch, const std::uint8_t* src, std::size_t src_pitch, std::size_t n,
    std::size_t rows, std::uint32_t low, std::uint32_t high) {
  if (high > 0xFFFFu) high = 0xFFFFu;
  if (low > high) {
    for (std::size_t y = 0; y < rows; ++y) std::memcpy(dst + y * dst_pitch, src + y * src_pitch, n * 2);
    return;
  }
  const __m256i lo = _mm256_set1_epi16(static_cast<short>(low));
  const __m256i span = _mm256_set1_epi16(static_cast<short>(high - low));
  for (std::size_t y = 0; y < rows; ++y) keyed16_row(dst + y * dst_pitch, src + y * src_pitch, n, lo, span);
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

KeyedRectFn keyed_rect_avx512(PixelFormat format) {
  return format == PixelFormat::Rgb565 ? &keyed16_rect_avx512 : nullptr;
}

bool cpu_has_avx512() {
  static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                __builtin_cpu_supports("avx512vl");
  return supported;
}
#else
KeyedRowFn keyed_row_avx512(PixelFormat) { return nullptr; }
KeyedRectFn keyed_rect_avx512(PixelFormat) { return nullptr; }
bool cpu_has_avx512() { return false; }
#endif

}  // namespace platform::quorvel::detail
