// SPDX-License-Identifier: MIT
// A keyed source's visible runs, described once and copied on every blit,
// so that a blit never reads the key. Its pixels are packed contiguously
// per run. Its owner describes the picture again after anything that can
// change its pixels or its key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/quorvel/row_kernels.h"
#include "run_view.h"

namespace platform::quorvel::detail {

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
  // Describes the picture when its runs are long enough to beat a select
  // over the whole rectangle; false means the caller keeps the select
  // kernel (also when memory runs short). The memory stays for the next
  // description.
  bool prepare(const KeyedPicture& picture) { return build(picture, true); }
  // Describes it whatever its runs are like (for tests of the run kernels);
  // false only when it is too large or memory runs short.
  bool describe(const KeyedPicture& picture) { return build(picture, false); }

  RunsView view() const {
    return RunsView{block_first_.data(), clean_.data(), blocks_,        height_,
                    row_bytes_,          runs_.data(),  pixels_.data(), classed_.data(),
                    class_first_.data()};
  }

 private:
  // The passes of build, in order (keyed_runs.cpp).
  bool build(const KeyedPicture& picture, bool only_long_runs);
  void pack_runs(const KeyedPicture& picture);
  void index_rows();
  void order_by_class();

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
