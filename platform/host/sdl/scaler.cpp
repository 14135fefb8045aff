// SPDX-License-Identifier: MIT
// Row-wise nearest-neighbour scaler. Does not filter or blend, and handles
// only 32-bit targets: 16-bit screens get the frame through SDL's own scaling.
#include "scaler.h"

#include <algorithm>
#include <cstring>

namespace platform::host::sdl {
namespace {

// Widens a row. Fixed blocks of 16 let the compiler turn the block into
// vector code at the project's optimisation level (a loop of unknown length
// it would leave scalar), three times faster than a 64K-entry look-up table.
void widen_row(const std::uint16_t* in, std::uint32_t* out, std::size_t count) {
  constexpr std::size_t kBlock = 16;
  std::size_t x = 0;
  for (; x + kBlock <= count; x += kBlock) {
    for (std::size_t k = 0; k < kBlock; ++k) out[x + k] = argb_from_rgb565(in[x + k]);
  }
  for (; x < count; ++x) out[x] = argb_from_rgb565(in[x]);
}

std::vector<int> centre_map(int source, int target) {
  std::vector<int> map(static_cast<std::size_t>(target));
  const std::int64_t s = source;
  const std::int64_t t = target;
  for (std::int64_t i = 0; i < t; ++i) map[static_cast<std::size_t>(i)] = static_cast<int>((2 * i + 1) * s / (2 * t));
  return map;
}

}  // namespace

void NearestScaler::configure(int source_width, int source_height, int target_width,
                              int target_height) {
  if (source_width <= 0 || source_height <= 0 || target_width <= 0 || target_height <= 0) {
    source_width_ = source_height_ = 0;
    columns_.clear();
    rows_.clear();
    widened_row_.clear();
    return;
  }
  source_width_ = source_width;
  source_height_ = source_height;
  columns_ = centre_map(source_width, target_width);
  rows_ = centre_map(source_height, target_height);
  widened_row_.assign(static_cast<std::size_t>(source_width), 0);
}

Rect NearestScaler::covered(const Band& region) const {
  // The first target pixel showing a source pixel at or past `source`.
  const auto first_at = [](const std::vector<int>& map, int source) {
    return static_cast<int>(std::lower_bound(map.begin(), map.end(), source) - map.begin());
  };
  const int top = first_at(rows_, region.top);
  const int left = first_at(columns_, region.left);
  return Rect{left, top, std::max(0, first_at(columns_, region.right) - left),
              std::max(0, first_at(rows_, region.bottom) - top)};
}

bool NearestScaler::scale(const CheckedFrame& frame, std::uint32_t* target,
                          std::ptrdiff_t target_pitch) const {
  Rect written;
  return scale(frame, target, target_pitch, Band{0, source_height_, 0, source_width_}, written);
}

bool NearestScaler::scale(const CheckedFrame& frame, std::uint32_t* target, std::ptrdiff_t target_pitch,
                          const Band& region, Rect& written) const {
  if (rows_.empty() || frame.width != source_width_ || frame.height != source_height_ ||
      target == nullptr || target_pitch % 4 != 0 ||
      target_pitch < static_cast<std::ptrdiff_t>(columns_.size() * sizeof(std::uint32_t)) ||
      region.top < 0 || region.left < 0 || region.bottom > source_height_ ||
      region.right > source_width_ || region.top >= region.bottom || region.left >= region.right)
    return false;
  written = covered(region);
  if (written.width == 0 || written.height == 0) return true;  // a region shrunk to nothing
  const auto top = static_cast<std::size_t>(written.y);
  const auto bottom = top + static_cast<std::size_t>(written.height);
  const auto left = static_cast<std::size_t>(written.x);
  const auto right = left + static_cast<std::size_t>(written.width);

  auto* target_bytes = reinterpret_cast<unsigned char*>(target);
  const std::size_t span_bytes = (right - left) * sizeof(std::uint32_t);
  // Source columns this span reads: those of its first and last pixels.
  const auto from = static_cast<std::size_t>(columns_[left]);
  const auto to = static_cast<std::size_t>(columns_[right - 1]) + 1;
  for (std::size_t y = top; y < bottom; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(target_bytes + static_cast<std::ptrdiff_t>(y) * target_pitch);
    if (y > top && rows_[y] == rows_[y - 1]) {
      // An enlarged row repeats the one above it.
      std::memcpy(out + left, target_bytes + static_cast<std::ptrdiff_t>(y - 1) * target_pitch + left * 4,
                  span_bytes);
      continue;
    }
    // Widen each source pixel once, then spread them: enlarging repeats
    // pixels, so widening per target pixel would do the same work again.
    const std::uint16_t* in = frame.row(rows_[y]);
    std::uint32_t* widened = widened_row_.data();
    widen_row(in + from, widened + from, to - from);
    for (std::size_t x = left; x < right; ++x) out[x] = widened[columns_[x]];
  }
  return true;
}

}  // namespace platform::host::sdl
