// SPDX-License-Identifier: MIT
// The kernels of level avx512: keyed rows with AVX-512 masked stores, so a
// key pixel is simply not written and the destination is never read.
// 256-bit vectors (AVX-512VL), so the processor keeps its clock. Built for
// AVX-512 F, BW and VL (see CMakeLists.txt); keep this file free of
// anything but the kernels, as row_kernels_avx2.cpp.
#include <cstddef>
#include <cstdint>

#include "level_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#if !defined(__AVX512BW__) || !defined(__AVX512VL__)
#error "row_kernels_avx512.cpp is built for AVX-512 BW and VL (qv_level_sources)"
#endif
#include <immintrin.h>

#include "keyed_row_fast.h"

namespace platform::quorvel::detail {

namespace {

bool rows_apart(const std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes) {
  const auto d = reinterpret_cast<std::uintptr_t>(dst);
  const auto s = reinterpret_cast<std::uintptr_t>(src);
  return d + bytes <= s || s + bytes <= d;
}

// One row of separate rows; the key range is already clamped and not empty.
[[gnu::always_inline]] inline void keyed16_row(std::uint8_t* dst, const std::uint8_t* src,
                                               std::size_t n, __m256i lo, __m256i span) {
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

}  // namespace

// Rows that overlap take the plain kernel, which goes in the row's safe
// direction.
void keyed16_avx512(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, KeyRange key) {
  if (!rows_apart(dst, src, n * 2)) return keyed_fast<std::uint16_t, 16>(dst, src, n, key);
  keyed16_row(dst, src, n, _mm256_set1_epi16(static_cast<short>(key.low)),
              _mm256_set1_epi16(static_cast<short>(key.high - key.low)));
}

// The key is set up once for the whole rectangle, not once a row.
void keyed16_rect_avx512(std::uint8_t* dst, std::size_t dst_pitch, const std::uint8_t* src,
                         std::size_t src_pitch, std::size_t n, std::size_t rows, KeyRange key) {
  const __m256i lo = _mm256_set1_epi16(static_cast<short>(key.low));
  const __m256i span = _mm256_set1_epi16(static_cast<short>(key.high - key.low));
  for (std::size_t y = 0; y < rows; ++y)
    keyed16_row(dst + y * dst_pitch, src + y * src_pitch, n, lo, span);
}

void keyed32_avx512(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, KeyRange key) {
  if (!rows_apart(dst, src, n * 4)) return keyed_fast<std::uint32_t, 16>(dst, src, n, key);
  const __m256i lo = _mm256_set1_epi32(static_cast<int>(key.low));
  const __m256i span = _mm256_set1_epi32(static_cast<int>(key.high - key.low));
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

}  // namespace platform::quorvel::detail
#endif
