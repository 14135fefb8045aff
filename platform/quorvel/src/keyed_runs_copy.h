// SPDX-License-Identifier: MIT
// The run kernel, written once for any vector width. Each file that
// includes it gets its own copy (internal linkage), so a copy built for
// wider vectors never stands in for the baseline one. Nothing from the
// standard library here for the same reason: its inline templates could be
// emitted by the wider file and picked by the linker for everyone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "run_view.h"

namespace platform::quorvel::detail {
namespace {

// One unaligned move of kBytes as a single vector: memcpy of a constant
// size may be broken into narrower moves.
template <std::size_t kBytes>
inline void move(std::uint8_t* dst, const std::uint8_t* src) {
  typedef std::uint8_t Chunk __attribute__((vector_size(kBytes), aligned(1), may_alias));
  *reinterpret_cast<Chunk*>(dst) = *reinterpret_cast<const Chunk*>(src);
}

// n bytes, n a positive multiple of 2, in whole moves of kBytes or less:
// the last move of a run steps back over bytes already copied instead of a
// scalar tail, and a short run takes two overlapping moves of its size.
template <std::size_t kBytes>
inline void copy_run(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  if constexpr (kBytes == 2) {
    move<2>(dst, src);
  } else {
    constexpr std::size_t kHalf = kBytes / 2;
    if (n >= kBytes) {
      // After the first move the stores fall on kBytes boundaries: a store
      // split over two cache lines costs about two.
      move<kBytes>(dst, src);
      std::size_t i = kBytes - (reinterpret_cast<std::uintptr_t>(dst) & (kBytes - 1));
      for (; i + kBytes < n; i += kBytes) move<kBytes>(dst + i, src + i);
      move<kBytes>(dst + n - kBytes, src + n - kBytes);
    } else if (n > kHalf) {
      move<kHalf>(dst, src);
      move<kHalf>(dst + n - kHalf, src + n - kHalf);
    } else {
      copy_run<kHalf>(dst, src, n);
    }
  }
}

// kLibraryFrom: runs of this many bytes or more go to the C library's
// memcpy instead (0: never). It picks its own vector width at run time, so
// a kernel on narrow vectors still copies long runs as fast as the
// processor allows.
template <std::size_t kBytes, std::size_t kLibraryFrom>
inline void copy_visible(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  if (kLibraryFrom != 0 && n >= kLibraryFrom) {
    std::memcpy(dst, src, n);
  } else {
    copy_run<kBytes>(dst, src, n);
  }
}

// n bytes, kCount * kMove <= n <= 2 * kCount * kMove: kCount moves from the
// front and kCount from the back, meeting or overlapping in the middle.
template <std::size_t kMove, std::size_t kCount>
inline void copy_fixed(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  for (std::size_t j = 0; j < kCount; ++j) move<kMove>(dst + j * kMove, src + j * kMove);
  for (std::size_t j = kCount; j > 0; --j) move<kMove>(dst + n - j * kMove, src + n - j * kMove);
}

// Every run of classes kClass and up in [first[c], last[c]) for each class
// c; rows count from the rectangle's top, bytes from its left.
template <std::size_t kBytes, std::size_t kLibraryFrom, std::size_t kClass>
inline void copy_classes(const RunsView& view, const std::uint32_t* first,
                         const std::uint32_t* last, std::uint8_t* dst, std::size_t dst_pitch,
                         std::size_t left) {
  if constexpr (kClass < kRunClasses) {
    constexpr std::size_t kHalfMost = std::size_t{2} << kClass;  // half the class's longest run
    constexpr std::size_t kMove = kHalfMost < kBytes ? kHalfMost : kBytes;
    const ClassedRun* const end = view.classed + last[kClass];
    for (const ClassedRun* run = view.classed + first[kClass]; run != end; ++run) {
      std::uint8_t* const d = dst + run->row * dst_pitch + (run->start - left);
      const std::uint8_t* const s = view.pixels + run->packed;
      // A class whose every run reaches kLibraryFrom goes to the library
      // whole, as does the unbounded last class.
      if constexpr (kClass + 1 == kRunClasses ||
                    (kLibraryFrom != 0 && kHalfMost + 2 >= kLibraryFrom)) {
        copy_visible<kBytes, kLibraryFrom>(d, s, run->length);
      } else {
        copy_fixed<kMove, kHalfMost / kMove>(d, s, run->length);
      }
    }
    copy_classes<kBytes, kLibraryFrom, kClass + 1>(view, first, last, dst, dst_pitch, left);
  }
}

template <std::size_t kBytes, std::size_t kLibraryFrom>
void blit_runs(const RunsView& view, std::uint8_t* dst, std::size_t dst_pitch, std::size_t left,
               std::size_t width, std::size_t top, std::size_t rows) {
  // Locals: the stores below could alias anything the view points at.
  const std::size_t right = left + width;
  const VisibleRun* const runs = view.runs;
  const std::uint8_t* const pixels = view.pixels;
  // Edges on clean block boundaries: each row's runs lie whole inside the
  // rectangle or outside it, and go uncut.
  const std::size_t right_entry = right == view.row_bytes ? view.blocks : right / kRunBlockBytes;
  if (left % kRunBlockBytes == 0 && (right == view.row_bytes || right % kRunBlockBytes == 0) &&
      view.clean[left / kRunBlockBytes] && view.clean[right_entry]) {
    // All rows: each class's runs inside the rectangle lie together.
    if (top == 0 && rows == view.height) {
      const std::size_t stride = view.blocks + 1;
      std::uint32_t first[kRunClasses], last[kRunClasses];
      for (std::size_t c = 0; c < kRunClasses; ++c) {
        first[c] = view.class_first[c * stride + left / kRunBlockBytes];
        last[c] = view.class_first[c * stride + right_entry];
      }
      copy_classes<kBytes, kLibraryFrom, 0>(view, first, last, dst, dst_pitch, left);
      return;
    }
    const std::uint32_t* const firsts =
        view.block_first + left / kRunBlockBytes * view.height + top;
    const std::uint32_t* const lasts = view.block_first + right_entry * view.height + top;
    for (std::size_t y = 0; y < rows; ++y, dst += dst_pitch) {
      const VisibleRun* const end = runs + lasts[y];
      for (const VisibleRun* run = runs + firsts[y]; run != end; ++run)
        copy_visible<kBytes, kLibraryFrom>(dst + (run->start - left), pixels + run->packed,
                                           run->length);
    }
    return;
  }
  const std::uint32_t* const starts = view.block_first + left / kRunBlockBytes * view.height + top;
  const std::uint32_t* const ends = view.block_first + view.blocks * view.height + top;
  for (std::size_t y = 0; y < rows; ++y, dst += dst_pitch) {
    const VisibleRun* run = runs + starts[y];
    const VisibleRun* end = runs + ends[y];
    while (run != end && run->start + run->length <= left) ++run;  // within the block
    for (; run != end && run->start < right; ++run) {
      const std::size_t from = run->start > left ? run->start : left;
      const std::size_t run_end = std::size_t{run->start} + run->length;
      const std::size_t to = run_end < right ? run_end : right;
      copy_visible<kBytes, kLibraryFrom>(dst + (from - left),
                                         pixels + run->packed + (from - run->start), to - from);
    }
  }
}

}  // namespace
}  // namespace platform::quorvel::detail
