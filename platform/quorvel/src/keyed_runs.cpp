// SPDX-License-Identifier: MIT
// Describing a keyed picture's visible runs.
//
// The layout. A run is a row's stretch of visible pixels, between key or
// the row's ends; its bytes are [start, start + length) of the row.
//
//   pixels       every run's pixels, packed one after another in row order.
//   runs         one VisibleRun {start, length, packed} per run, rows in
//                order, each row's runs left to right; `packed` is where its
//                pixels begin in `pixels`.
//   block_first  a row's byte columns fall in blocks of kRunBlockBytes;
//                block_first[b * height + y] is the index in `runs` of row
//                y's first run that ends past byte b * kRunBlockBytes, for
//                b < blocks, and entry b == blocks is where row y's runs
//                end. Block by block, so a rectangle's rows read their
//                entries from one stretch: a blit that starts in block b
//                finds each row's first run in a step or two.
//   clean        clean[b] is 1 where no run of any row crosses byte
//                b * kRunBlockBytes (entry `blocks` is the row's end): a
//                rectangle whose edges are clean cuts no run.
//   classed      the runs again as ClassedRun {start, length, packed, row},
//                sorted by size class (class c: 4 << (c - 1) < length <=
//                4 << c bytes, class 0 from 2 bytes, the last unbounded),
//                then by the block their start lies in, then by row; the
//                blit copies each class with the same fixed moves.
//   class_first  class_first[c * (blocks + 1) + b] is the index in
//                `classed` of class c's first run that starts at or past
//                byte b * kRunBlockBytes; entry b == blocks is where class
//                c ends.
//
// build() makes it in named passes: count the runs (to refuse a picture the
// description would not pay for, and to size every store once), pack them
// with their pixels, index the rows by block, order the runs by class.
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

// The picture's pixels as visible or key.
class Scan {
 public:
  explicit Scan(const KeyedPicture& picture)
      : picture_(picture),
        bpp_(picture.format == PixelFormat::Rgb565 ? 2 : 4),
        colour_bits_(bpp_ == 2 ? 0xFFFFu : 0x00FFFFFFu) {}

  std::size_t bpp() const { return bpp_; }
  const std::uint8_t* row(std::uint32_t y) const {
    return picture_.pixels + std::size_t{y} * picture_.pitch;
  }

  // Row y's runs left to right: found(start, length), in pixels.
  template <class Found>
  void each_run(std::uint32_t y, Found&& found) const {
    const std::uint8_t* pixels = row(y);
    std::size_t x = 0;
    while (x < picture_.width) {
      while (x < picture_.width && !visible(pixels, x)) ++x;
      const std::size_t start = x;
      while (x < picture_.width && visible(pixels, x)) ++x;
      if (x > start) found(start, x - start);
    }
  }

 private:
  bool visible(const std::uint8_t* pixels, std::size_t x) const {
    std::uint32_t v = 0;
    if (bpp_ == 2) {
      std::uint16_t p;
      std::memcpy(&p, pixels + x * 2, 2);
      v = p;
    } else {
      std::memcpy(&v, pixels + x * 4, 4);
    }
    v &= colour_bits_;
    return v < picture_.low || v > picture_.high;
  }

  const KeyedPicture& picture_;
  std::size_t bpp_;
  std::uint32_t colour_bits_;
};

struct Counts {
  std::size_t runs = 0;
  std::size_t shown = 0;  // visible pixels
};

// Pass 1: how many runs and visible pixels.
Counts count_runs(const Scan& scan, std::uint32_t height) {
  Counts counts;
  for (std::uint32_t y = 0; y < height; ++y)
    scan.each_run(y, [&](std::size_t, std::size_t length) {
      ++counts.runs;
      counts.shown += length;
    });
  return counts;
}

// A run's order in `classed`: class, then block. 64-bit keys: size_t is 32
// bits wide on some targets.
std::uint64_t class_key(const ClassedRun& run) {
  return (std::uint64_t{size_class(run.length)} << 32) | (run.start / kRunBlockBytes);
}

}  // namespace

bool KeyedRuns::build(const KeyedPicture& picture, bool only_long_runs) {
  const Scan scan(picture);
  const Counts counts = count_runs(scan, picture.height);
  const std::size_t row_bytes = std::size_t{picture.width} * scan.bpp();
  const std::size_t blocks = (row_bytes + kRunBlockBytes - 1) / kRunBlockBytes;
  const std::size_t index_entries = std::size_t{picture.height} * (blocks + 1);
  if (counts.shown * scan.bpp() > kMaxPackedBytes ||
      index_entries * sizeof(std::uint32_t) > kMaxPackedBytes ||
      counts.runs * sizeof(ClassedRun) > kMaxPackedBytes)
    return false;
  if (only_long_runs && counts.shown < counts.runs * kMinPixelsPerRun) return false;

  try {
    blocks_ = blocks;
    height_ = picture.height;
    row_bytes_ = row_bytes;
    clean_.assign(blocks + 1, 1);
    block_first_.resize(index_entries);
    runs_.clear();
    runs_.reserve(counts.runs);
    classed_.clear();
    classed_.reserve(counts.runs);
    class_first_.resize(kRunClasses * (blocks + 1));
    pixels_.resize(counts.shown * scan.bpp());
  } catch (const std::bad_alloc&) {
    return false;
  }
  pack_runs(picture);
  index_rows();
  order_by_class();
  return true;
}

// Pass 2: runs, classed (still in row order), their pixels and the blocks
// they cross; each row's end goes to its entry `blocks` of block_first.
void KeyedRuns::pack_runs(const KeyedPicture& picture) {
  const Scan scan(picture);
  const std::size_t bpp = scan.bpp();
  std::size_t packed = 0;
  for (std::uint32_t y = 0; y < height_; ++y) {
    scan.each_run(y, [&](std::size_t start, std::size_t length) {
      const std::size_t from = start * bpp;
      const std::size_t bytes = length * bpp;
      for (std::size_t b = from / kRunBlockBytes + 1; b * kRunBlockBytes < from + bytes; ++b)
        clean_[b] = 0;
      std::memcpy(pixels_.data() + packed, scan.row(y) + from, bytes);
      runs_.push_back(VisibleRun{static_cast<std::uint32_t>(from),
                                 static_cast<std::uint32_t>(bytes),
                                 static_cast<std::uint32_t>(packed)});
      classed_.push_back(ClassedRun{static_cast<std::uint32_t>(from),
                                    static_cast<std::uint32_t>(bytes),
                                    static_cast<std::uint32_t>(packed), y});
      packed += bytes;
    });
    block_first_[blocks_ * height_ + y] = static_cast<std::uint32_t>(runs_.size());
  }
}

// Pass 3: each row's first run past each block boundary.
void KeyedRuns::index_rows() {
  for (std::size_t y = 0; y < height_; ++y) {
    const std::size_t end = block_first_[blocks_ * height_ + y];
    std::size_t r = y == 0 ? 0 : block_first_[blocks_ * height_ + y - 1];
    for (std::size_t b = 0; b < blocks_; ++b) {
      while (r < end && runs_[r].start + runs_[r].length <= b * kRunBlockBytes) ++r;
      block_first_[b * height_ + y] = static_cast<std::uint32_t>(r);
    }
  }
}

// Pass 4: classed sorted by class and block, and where each class's runs
// start in each block. Rows stay in order within a class and block: the
// stores go down the destination as the runs were found.
void KeyedRuns::order_by_class() {
  std::stable_sort(classed_.begin(), classed_.end(), [](const ClassedRun& a, const ClassedRun& b) {
    return class_key(a) < class_key(b);
  });
  std::size_t r = 0;
  for (std::size_t c = 0; c < kRunClasses; ++c)
    for (std::size_t b = 0; b <= blocks_; ++b) {
      const std::uint64_t first =
          (std::uint64_t{c} << 32) | (b == blocks_ ? std::uint64_t{1} << 31 : std::uint64_t{b});
      while (r < classed_.size() && class_key(classed_[r]) < first) ++r;
      class_first_[c * (blocks_ + 1) + b] = static_cast<std::uint32_t>(r);
    }
}

}  // namespace platform::quorvel::detail
