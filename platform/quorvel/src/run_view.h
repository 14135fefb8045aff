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

// The same runs again, in the order of their size class (the blit copies
// each class with the same fixed moves: no branch on a run's length that
// the processor would have to guess).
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

// What a run kernel reads; keyed_runs.cpp opens with what each part holds.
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
