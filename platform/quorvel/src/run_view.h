// SPDX-License-Identifier: MIT
// What a run kernel reads: a keyed source's visible runs as KeyedRuns lays
// them out (keyed_runs.cpp opens with the layout). Plain data only, so that
// the files built for wider vectors can include it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::quorvel::detail {

// Bytes [start, start + length) of a row are visible; their pixels stand at
// byte `packed` of the description's pixel store.
struct VisibleRun {
  std::uint32_t start;
  std::uint32_t length;
  std::uint32_t packed;
};

// The same runs again, sorted by size class, then by the block their start
// lies in, then by row. A run of class c has 4 << (c - 1) < length <=
// 4 << c bytes (class 0 from 2 bytes, the last class unbounded), and the
// blit copies every run of a class with the same fixed moves: no branch on
// a run's length that the processor would have to guess.
struct ClassedRun {
  std::uint32_t start;
  std::uint32_t length;
  std::uint32_t packed;
  std::uint32_t row;
};
inline constexpr std::size_t kRunClasses = 9;

// Byte columns of a row are grouped in blocks of this many, so that a
// rectangle that starts inside a row finds its first run in a step or two.
inline constexpr std::size_t kRunBlockBytes = 64;

// What a run kernel reads. block_first[b * height + y] is the index of row
// y's first run that ends past byte b * kRunBlockBytes, for b up to
// `blocks`; entry `blocks` is where the row's runs end. Laid out block by
// block, so that a rectangle reads its rows' entries from one stretch.
// clean[b] is true where no run of any row crosses byte b * kRunBlockBytes
// (the row's end counts as entry `blocks`): a rectangle whose edges are
// clean needs no run cut. class_first[c * (blocks + 1) + b] is the index of
// class c's first run in `classed` that starts at or past byte
// b * kRunBlockBytes; entry `blocks` is where the class ends.
struct RunsView {
  const std::uint32_t* block_first;
  const std::uint8_t* clean;
  std::size_t blocks;
  std::size_t height;
  std::size_t row_bytes;
  const VisibleRun* runs;
  const std::uint8_t* pixels;
  const ClassedRun* classed;
  const std::uint32_t* class_first;
};

// Copies the visible pixels of the source rectangle with byte columns
// [left, left + width) and rows [top, top + rows) to dst, its top left
// corner, rows dst_pitch apart. dst never overlaps the description.
using RunBlitFn = void (*)(const RunsView& runs, std::uint8_t* dst, std::size_t dst_pitch,
                           std::size_t left, std::size_t width, std::size_t top, std::size_t rows);

}  // namespace platform::quorvel::detail
