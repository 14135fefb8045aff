// SPDX-License-Identifier: MIT
// Describing a keyed picture's visible runs.
#include "keyed_runs.h"

#include <algorithm>
#include <cstring>
#include <new>


namespace platform::quorvel::detail {

namespace {

// Below this many visible pixels per run, a run's own cost (finding it,
// two partial moves) is more than selecting over its pixels and the key
// beside them: pictures of scattered key, like noise, keep the select.
constexpr std::size_t kMinPixelsPerRun = 8;
// A description never costs more than this on top of the picture; a larger
// keyed picture keeps the select.
constexpr std::size_t kMaxPackedBytes = std::size_t{8} << 20;

std::uint32_t size_class(std::size_t length) {
  std::uint32_t c = 0;
  while (c + 1 < kRunClasses && length > (std::size_t{4} << c)) ++c;
  return c;
}

}  // namespace

bool KeyedRuns::build(const KeyedPicture& picture, bool only_long_runs) {
  const std::size_t bpp = picture.format == PixelFormat::Rgb565 ? 2 : 4;
  const std::uint32_t colour_bits = bpp == 2 ? 0xFFFFu : 0x00FFFFFFu;
  auto visible = [&](const std::uint8_t* row, std::size_t x) {
    std::uint32_t v = 0;
    if (bpp == 2) {
      std::uint16_t p;
      std::memcpy(&p, row + x * 2, 2);
      v = p;
    } else {
      std::memcpy(&v, row + x * 4, 4);
    }
    v &= colour_bits;
    return v < picture.low || v > picture.high;
  };
  // Each row's runs in turn; `found` hears of each one.
  auto each_run = [&](auto&& found) {
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      const std::uint8_t* row = picture.pixels + std::size_t{y} * picture.pitch;
      std::size_t x = 0;
      while (x < picture.width) {
        while (x < picture.width && !visible(row, x)) ++x;
        const std::size_t start = x;
        while (x < picture.width && visible(row, x)) ++x;
        if (x > start) found(y, start, x - start);
      }
    }
  };

  std::size_t runs = 0;
  std::size_t shown = 0;
  each_run([&](std::uint32_t, std::size_t, std::size_t length) {
    ++runs;
    shown += length;
  });
  const std::size_t row_bytes = std::size_t{picture.width} * bpp;
  const std::size_t blocks = (row_bytes + kRunBlockBytes - 1) / kRunBlockBytes;
  const std::size_t index_entries = std::size_t{picture.height} * (blocks + 1);
  if (shown * bpp > kMaxPackedBytes || index_entries * sizeof(std::uint32_t) > kMaxPackedBytes ||
      runs * sizeof(ClassedRun) > kMaxPackedBytes)
    return false;
  if (only_long_runs && shown < runs * kMinPixelsPerRun) return false;

  try {
    blocks_ = blocks;
    height_ = picture.height;
    row_bytes_ = row_bytes;
    clean_.assign(blocks + 1, 1);
    block_first_.resize(index_entries);
    runs_.clear();
    runs_.reserve(runs);
    classed_.clear();
    classed_.reserve(runs);
    class_first_.resize(kRunClasses * (blocks + 1));
    pixels_.resize(shown * bpp);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::size_t packed = 0;
  std::size_t row_start = 0;  // index of the current row's first run
  std::uint32_t row = 0;
  // Entries of rows [row, y): every run found so far belongs to them.
  auto close_rows = [&](std::uint32_t y) {
    for (; row < y; ++row) {
      std::size_t r = row_start;
      for (std::size_t b = 0; b <= blocks; ++b) {
        while (r < runs_.size() && runs_[r].start + runs_[r].length <= b * kRunBlockBytes) ++r;
        block_first_[b * picture.height + row] = static_cast<std::uint32_t>(b == blocks ? runs_.size() : r);
      }
      row_start = runs_.size();
    }
  };
  each_run([&](std::uint32_t y, std::size_t start, std::size_t length) {
    close_rows(y);
    const std::size_t bytes = length * bpp;
    for (std::size_t b = start * bpp / kRunBlockBytes + 1; b * kRunBlockBytes < start * bpp + bytes; ++b)
      clean_[b] = 0;
    std::memcpy(pixels_.data() + packed, picture.pixels + std::size_t{y} * picture.pitch + start * bpp, bytes);
    runs_.push_back(VisibleRun{static_cast<std::uint32_t>(start * bpp), static_cast<std::uint32_t>(bytes),
                               static_cast<std::uint32_t>(packed)});
    classed_.push_back(ClassedRun{static_cast<std::uint32_t>(start * bpp), static_cast<std::uint32_t>(bytes),
                                  static_cast<std::uint32_t>(packed), y});
    packed += bytes;
  });
  close_rows(picture.height);
  // Rows stay in order within a class and block: the stores go down the
  // destination as the runs are found. 64-bit keys: size_t is 32 bits wide
  // on some targets.
  auto key = [](const ClassedRun& run) {
    return (std::uint64_t{size_class(run.length)} << 32) | (run.start / kRunBlockBytes);
  };
  std::stable_sort(classed_.begin(), classed_.end(),
                   [&](const ClassedRun& a, const ClassedRun& b) { return key(a) < key(b); });
  std::size_t r = 0;
  for (std::size_t c = 0; c < kRunClasses; ++c)
    for (std::size_t b = 0; b <= blocks; ++b) {
      const std::uint64_t first = (std::uint64_t{c} << 32) | (b == blocks ? std::uint64_t{1} << 31 : std::uint64_t{b});
      while (r < classed_.size() && key(classed_[r]) < first) ++r;
      class_first_[c * (blocks + 1) + b] = static_cast<std::uint32_t>(r);
    }
  return true;
}

}  // namespace platform::quorvel::detail
