// SPDX-License-Identifier: MIT
// The conversions of level avx2. Built for AVX2 (see platform/win32's
// CMakeLists.txt); keep this file free of anything but the conversions: any
// inline function it emitted could be merged with the baseline build's copy
// and run on a processor without AVX2.
#include <cstddef>
#include <cstdint>

#include "conversions.h"

#if defined(__x86_64__) || defined(__i386__)
#if !defined(__AVX2__)
#error "conversions_avx2.cpp is built for AVX2 (qv_level_sources)"
#endif
#include <immintrin.h>

#include "conversion_kernels.h"

namespace platform::gdi::detail {

namespace {

// A channel byte at bit `kAt` of a 32-bit lane, in place in the word.
template <int kAt, int kDrop, int kShift>
[[gnu::always_inline]] inline __m256i place_lane(__m256i v) {
  static_assert(kAt + kDrop >= kShift, "16-bit words take channels from above");
  return _mm256_and_si256(_mm256_srli_epi32(v, kAt + kDrop - kShift),
                          _mm256_set1_epi32(static_cast<int>((0xFFu >> kDrop) << kShift)));
}

// Eight pixels of `kStep` bytes at `source` as 32-bit lanes of blue, green,
// red (and whatever the fourth byte holds). A 24-bit group reads 4 bytes
// past its 24.
template <int kStep>
[[gnu::always_inline]] inline __m256i load8(const std::uint8_t* source) {
  if constexpr (kStep == 4) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
  } else {
    const __m256i both = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 12)), 1);
    const __m256i spread =
        _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                         0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    return _mm256_shuffle_epi8(both, spread);
  }
}

template <class F>
[[gnu::always_inline]] inline __m256i word_lanes(__m256i v) {
  return _mm256_or_si256(_mm256_or_si256(place_lane<16, F::kRedDrop, F::kRedShift>(v),
                                         place_lane<8, F::kGreenDrop, F::kGreenShift>(v)),
                         place_lane<0, F::kBlueDrop, F::kBlueShift>(v));
}

// Byte-channel pixels into 16-bit words, sixteen at a time, with AVX2 byte
// shuffles; the rest of the row (and 32-bit words) by the plain loop built
// for AVX2.
template <class F, int kStep>
void encode_avx2(const std::uint8_t* source, int count, std::uint8_t* destination) {
  int i = 0;
  if constexpr (sizeof(typename F::Word) == 2) {
    // Sixteen pixels read 16 * kStep bytes, and 24-bit groups 4 more.
    constexpr int kReach = kStep == 3 ? 18 : 16;
    for (; i + kReach <= count; i += 16) {
      const std::uint8_t* at =
          source + static_cast<std::size_t>(kStep) * static_cast<std::size_t>(i);
      const __m256i low = word_lanes<F>(load8<kStep>(at));
      const __m256i high = word_lanes<F>(load8<kStep>(at + 8 * kStep));
      // Packing works within 128-bit halves; the permute puts the pixels back in order.
      const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + 2 * static_cast<std::size_t>(i)),
                          packed);
    }
  }
  encode_fixed_step<F, kStep>(
      source + static_cast<std::size_t>(kStep) * static_cast<std::size_t>(i), count - i,
      destination + sizeof(typename F::Word) * static_cast<std::size_t>(i));
}

}  // namespace

const Conversions kAvx2Conversions = {
    cpu::Level::Avx2,
    {&encode_avx2<To565, 3>, &encode_avx2<To565, 4>},
    {&encode_avx2<To555, 3>, &encode_avx2<To555, 4>},
    {&encode_avx2<To8888, 3>, &encode_avx2<To8888, 4>},
};

}  // namespace platform::gdi::detail
#endif
