// SPDX-License-Identifier: MIT
// The fast keyed row copy, written once for any vector width. Each file
// that includes it gets its own copy (internal linkage), so a copy built for
// wider vectors never stands in for the baseline one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "level_kernels.h"

namespace platform::quorvel::detail {
namespace {

inline bool forward(const std::uint8_t* dst, const std::uint8_t* src) {
  return reinterpret_cast<std::uintptr_t>(dst) <= reinterpret_cast<std::uintptr_t>(src);
}

template <class T>
constexpr std::uint32_t kColourBits = sizeof(T) == 2 ? 0xFFFFu : 0x00FFFFFFu;

template <class T>
T load(const std::uint8_t* p, std::size_t i) {
  T v;
  std::memcpy(&v, p + i * sizeof(T), sizeof(T));
  return v;
}

template <class T>
void store(std::uint8_t* p, std::size_t i, T v) {
  std::memcpy(p + i * sizeof(T), &v, sizeof(T));
}

template <class T, std::size_t kBytes>
struct Lanes {
  typedef T Vec __attribute__((vector_size(kBytes)));
};

// The key is clamped to the lane's colour bits and holds a colour.
template <class T, std::size_t kVectorBytes>
void keyed_fast(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, KeyRange key) {
  using Vec = typename Lanes<T, kVectorBytes>::Vec;
  constexpr std::size_t kLanes = sizeof(Vec) / sizeof(T);
  constexpr std::size_t kStep = 2 * kLanes;  // two vectors per round keep both ports busy

  const T lo = static_cast<T>(key.low);
  const T span = static_cast<T>(key.high - key.low);
  const T colour_bits = static_cast<T>(kColourBits<T>);

  // colour in [low, high]  <=>  colour - low <= high - low, unsigned.
  auto select = [&](Vec s, Vec d) {
    const Vec is_key = reinterpret_cast<Vec>(((s & colour_bits) - lo) <= span);
    return (d & is_key) | (s & ~is_key);
  };
  // Both vectors are read before either is written, so a round is correct
  // for any overlap as long as rounds go in the row's safe direction.
  auto round = [&](std::size_t i) {
    Vec s0, s1, d0, d1;
    std::memcpy(&s0, src + i * sizeof(T), sizeof(Vec));
    std::memcpy(&s1, src + (i + kLanes) * sizeof(T), sizeof(Vec));
    std::memcpy(&d0, dst + i * sizeof(T), sizeof(Vec));
    std::memcpy(&d1, dst + (i + kLanes) * sizeof(T), sizeof(Vec));
    const Vec o0 = select(s0, d0);
    const Vec o1 = select(s1, d1);
    std::memcpy(dst + i * sizeof(T), &o0, sizeof(Vec));
    std::memcpy(dst + (i + kLanes) * sizeof(T), &o1, sizeof(Vec));
  };
  auto single = [&](std::size_t i) {
    Vec s0, d0;
    std::memcpy(&s0, src + i * sizeof(T), sizeof(Vec));
    std::memcpy(&d0, dst + i * sizeof(T), sizeof(Vec));
    const Vec o0 = select(s0, d0);
    std::memcpy(dst + i * sizeof(T), &o0, sizeof(Vec));
  };
  auto one = [&](std::size_t i) {
    const T s = load<T>(src, i);
    const T d = load<T>(dst, i);
    const bool is_key = static_cast<T>((s & colour_bits) - lo) <= span;
    store<T>(dst, i, is_key ? d : s);
  };

  const auto d_at = reinterpret_cast<std::uintptr_t>(dst);
  const auto s_at = reinterpret_cast<std::uintptr_t>(src);
  const std::size_t bytes = n * sizeof(T);
  if (n >= kLanes && (d_at + bytes <= s_at || s_at + bytes <= d_at)) {
    // Separate rows: the last vector may step back over pixels already
    // done, since selecting twice gives what selecting once gave. It is
    // read before anything is written: read after a store it partly
    // overlaps, it would wait for that store to drain, which cost more
    // than the rest of a sprite row together.
    const std::size_t last = n - kLanes;
    Vec s_last, d_last;
    std::memcpy(&s_last, src + last * sizeof(T), sizeof(Vec));
    std::memcpy(&d_last, dst + last * sizeof(T), sizeof(Vec));
    const Vec o_last = select(s_last, d_last);
    std::size_t i = 0;
    for (; i + kStep <= n; i += kStep) round(i);
    for (; i + kLanes <= n; i += kLanes) single(i);
    if (i < n) std::memcpy(dst + last * sizeof(T), &o_last, sizeof(Vec));
  } else if (forward(dst, src)) {
    std::size_t i = 0;
    for (; i + kStep <= n; i += kStep) round(i);
    for (; i < n; ++i) one(i);
  } else {
    std::size_t i = n;
    for (; i >= kStep; i -= kStep) round(i - kStep);
    while (i > 0) one(--i);
  }
}

}  // namespace
}  // namespace platform::quorvel::detail
