// SPDX-License-Identifier: MIT
// Row-by-row comparison against the kept frame. Does not find more than one
// span per row: a row's change runs from its first to its last changed pixel.
#include "present/frame_damage.h"

#include <algorithm>
#include <cstring>

namespace platform::host::sdl {
namespace {

// Finds what changed between frames and describes it as a short list of bands. FrameDamage
// compares each row with its kept copy, narrows the difference from both ends and hands the span
// to Bands; DamageUnion gathers such bands over several frames and turns them back into bands the
// same way. The spans returned point into the object's own storage, so they hold only until its
// next change.
const std::uint16_t* row_of(const CheckedFrame& frame, int y) { return frame.row(y); }

// First index where the rows differ, four pixels at a time; `count` if none.
int first_difference(const std::uint16_t* a, const std::uint16_t* b, int count) {
  int x = 0;
  // Eight bytes are four pixels. The loop stops at the block that differs and the next one finds
  // the pixel: with 10 pixels and a change at 6, x goes 0, 4, then 5, 6.
  for (; x + 4 <= count; x += 4) {
    if (std::memcmp(a + x, b + x, 8) != 0) break;
  }
  while (x < count && a[x] == b[x]) ++x;
  return x;
}

// One past the last index where the rows differ; `from` if none after it.
int last_difference(const std::uint16_t* a, const std::uint16_t* b, int from, int count) {
  // Works back from the end and never below `from`. With count 10, from 2 and the last change at
  // 6, the block 6..9 differs, so single steps take x from 10 to 7.
  int x = count;
  while (x - 4 >= from && std::memcmp(a + x - 4, b + x - 4, 8) == 0) x -= 4;
  while (x > from && a[x - 1] == b[x - 1]) --x;
  return x;
}

}  // namespace

void Bands::add(int row, int left, int right) {
  if (count_ > 0) {
    Band& last = bands_[count_ - 1];
    // Rows must come in ascending order. With eight bands, the last being row 20 alone, adding row
    // 50 stretches that band to rows 20..50.
    if (last.bottom == row || count_ == kMax) {
      last.bottom = row + 1;
      last.left = std::min(last.left, left);
      last.right = std::max(last.right, right);
      return;
    }
  }
  bands_[count_++] = Band{row, row + 1, left, right};
}

std::span<const Band> FrameDamage::update(const CheckedFrame& frame) {
  bands_.clear();
  if (!kept_valid_ || frame.width != width_ || frame.height != height_) {
    keep_whole(frame);
    // Consecutive rows of full width merge into a single band.
    for (int y = 0; y < height_; ++y) bands_.add(y, 0, width_);
    return bands_.view();
  }
  const auto row_bytes = static_cast<std::size_t>(width_) * 2;
  for (int y = 0; y < height_; ++y) {
    const std::uint16_t* in = row_of(frame, y);
    std::uint16_t* kept =
        kept_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    // Past this line the row is known to differ, so left is below width_ and right is above left.
    if (std::memcmp(in, kept, row_bytes) == 0) continue;
    const int left = first_difference(in, kept, width_);
    const int right = last_difference(in, kept, left, width_);
    // Pixels outside the span are already equal, so this brings the whole kept row up to date.
    std::memcpy(kept + left, in + left, static_cast<std::size_t>(right - left) * 2);
    bands_.add(y, left, right);
  }
  return bands_.view();
}

void FrameDamage::keep_whole(const CheckedFrame& frame) {
  width_ = frame.width;
  height_ = frame.height;
  kept_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y)
    std::memcpy(kept_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_),
                row_of(frame, y), static_cast<std::size_t>(width_) * 2);
  kept_valid_ = true;
}

void DamageUnion::reset(int height) {
  rows_.assign(static_cast<std::size_t>(std::max(height, 0)), Span{});
}

void DamageUnion::add(std::span<const Band> bands) {
  for (const Band& band : bands) {
    for (int y = std::max(band.top, 0); y < band.bottom && y < static_cast<int>(rows_.size());
         ++y) {
      Span& row = rows_[static_cast<std::size_t>(y)];
      // An empty row takes the span as it is: a minimum with its 0 would turn 40..60 into 0..60.
      if (row.left == row.right) {
        row = Span{band.left, band.right};
      } else {
        // One span per row, so 10..20 and 50..60 join to 10..60, gap included.
        row.left = std::min(row.left, band.left);
        row.right = std::max(row.right, band.right);
      }
    }
  }
}

void DamageUnion::clear() { std::fill(rows_.begin(), rows_.end(), Span{}); }

// Leaves the gathered rows in place; they go on growing until clear() or reset().
std::span<const Band> DamageUnion::bands() {
  bands_.clear();
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    if (rows_[y].left < rows_[y].right)
      bands_.add(static_cast<int>(y), rows_[y].left, rows_[y].right);
  }
  return bands_.view();
}

}  // namespace platform::host::sdl
