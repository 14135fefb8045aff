// SPDX-License-Identifier: MIT
// A keyed source's visible runs, described once and copied on every blit,
// so that a blit never reads the key. Its pixels are packed contiguously
// per run. The description stands until its owner forgets it, which the
// surface does after anything that can change its pixels or its key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/quorvel/row_kernels.h"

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

// The run kernel of a level, null where the processor lacks it; without a
// level, the one of kernel_level().
RunBlitFn run_blit_kernel(KernelLevel level);
RunBlitFn run_blit_kernel();

// A picture to describe: rows `pitch` bytes apart; key colours are
// [low, high] of a pixel's colour bits, as for the row kernels.
struct KeyedPicture {
  const std::uint8_t* pixels;
  std::size_t pitch;
  std::uint32_t width;
  std::uint32_t height;
  PixelFormat format;
  std::uint32_t low;
  std::uint32_t high;
};

class KeyedRuns {
 public:
  // Pixels or key changed. The memory stays for the next description.
  void forget() { use_ = Use::Unknown; }

  // Describes the picture unless that is done already. True when its runs
  // are long enough to beat a select over the whole rectangle; false means
  // the caller keeps the select kernel (also when memory runs short).
  bool prepare(const KeyedPicture& picture);
  // Describes it whatever its runs are like (for tests of the run kernels);
  // false only when it is too large or memory runs short.
  bool describe(const KeyedPicture& picture);

  RunsView view() const {
    return RunsView{block_first_.data(), clean_.data(),   blocks_,         height_,           row_bytes_,
                    runs_.data(),        pixels_.data(), classed_.data(), class_first_.data()};
  }

 private:
  enum class Use { Unknown, Runs, Select };

  bool build(const KeyedPicture& picture, bool only_long_runs);

  Use use_ = Use::Unknown;
  std::size_t blocks_ = 0;
  std::size_t height_ = 0;
  std::size_t row_bytes_ = 0;
  std::vector<std::uint8_t> clean_;
  std::vector<std::uint32_t> block_first_;
  std::vector<VisibleRun> runs_;
  std::vector<std::uint8_t> pixels_;
  std::vector<ClassedRun> classed_;
  std::vector<std::uint32_t> class_first_;
};

}  // namespace platform::quorvel::detail
