// SPDX-License-Identifier: MIT
// Row-wise scalers: nearest neighbour, and sharp's whole multiple with a
// linear step. Handle only 32-bit targets: 16-bit screens get the frame
// through SDL's own scaling.
#include "scaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform::host {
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
  for (std::int64_t i = 0; i < t; ++i)
    map[static_cast<std::size_t>(i)] = static_cast<int>((2 * i + 1) * s / (2 * t));
  return map;
}

// A region of the frame, and a frame and target the scaler can write.
bool can_scale(const CheckedFrame& frame, int source_width, int source_height,
               const std::uint32_t* target, std::ptrdiff_t target_pitch, std::size_t target_width,
               const Band& region) {
  return frame.width == source_width && frame.height == source_height && target != nullptr &&
         target_pitch % 4 == 0 &&
         target_pitch >= static_cast<std::ptrdiff_t>(target_width * sizeof(std::uint32_t)) &&
         region.top >= 0 && region.left >= 0 && region.bottom <= source_height &&
         region.right <= source_width && region.top < region.bottom && region.left < region.right;
}

const std::uint16_t* source_row(const CheckedFrame& frame, int row) { return frame.row(row); }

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

bool NearestScaler::scale(const CheckedFrame& frame, std::uint32_t* target,
                          std::ptrdiff_t target_pitch, const Band& region, Rect& written) const {
  if (rows_.empty() || !can_scale(frame, source_width_, source_height_, target, target_pitch,
                                  columns_.size(), region))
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
    auto* out = reinterpret_cast<std::uint32_t*>(target_bytes +
                                                 static_cast<std::ptrdiff_t>(y) * target_pitch);
    if (y > top && rows_[y] == rows_[y - 1]) {
      // An enlarged row repeats the one above it.
      std::memcpy(out + left,
                  target_bytes + static_cast<std::ptrdiff_t>(y - 1) * target_pitch + left * 4,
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

}  // namespace platform::host

namespace platform::host {

std::vector<SharpScaler::Tap> SharpScaler::taps(int source, int whole, int target) {
  // Target pixel i's centre in the enlarged picture: (i + 1/2) * whole /
  // target - 1/2, as (2i + 1) * whole - target over 2 * target; the edges
  // clamp to the outermost pixels.
  std::vector<Tap> map(static_cast<std::size_t>(target));
  const std::int64_t n = whole / source;
  const std::int64_t over = 2 * static_cast<std::int64_t>(target);
  for (std::int64_t i = 0; i < target; ++i) {
    const std::int64_t at = (2 * i + 1) * whole - target;
    std::int64_t left = 0;
    std::int64_t weight = 0;
    if (at > 0) {
      left = at / over;
      weight = ((at % over) * kOne + over / 2) / over;
      if (weight == kOne) {
        ++left;
        weight = 0;
      }
    }
    left = std::min<std::int64_t>(left, whole - 1);
    const std::int64_t right = std::min<std::int64_t>(left + 1, whole - 1);
    Tap& tap = map[static_cast<std::size_t>(i)];
    tap.first = static_cast<int>(left / n);
    tap.second = static_cast<int>(right / n);
    tap.weight = tap.first == tap.second ? 0 : static_cast<std::uint32_t>(weight);
  }
  return map;
}

void SharpScaler::configure(int source_width, int source_height, int whole_width, int whole_height,
                            int target_width, int target_height) {
  if (source_width <= 0 || source_height <= 0 || whole_width < source_width ||
      whole_height < source_height || whole_width % source_width != 0 ||
      whole_height % source_height != 0 || target_width <= 0 || target_height <= 0) {
    source_width_ = source_height_ = 0;
    columns_.clear();
    rows_.clear();
    return;
  }
  source_width_ = source_width;
  source_height_ = source_height;
  columns_ = taps(source_width, whole_width, target_width);
  rows_ = taps(source_height, whole_height, target_height);
  for (std::vector<std::uint32_t>& row : across_) row.assign(columns_.size() * 3, 0);
}

Rect SharpScaler::covered(const Band& region) const {
  // Both maps never decrease: the pixels reading [from, to) run from the
  // first whose second source is at or past `from` to the first whose first
  // source is at or past `to`.
  const auto span = [](const std::vector<Tap>& map, int from, int to) {
    const auto begin = std::lower_bound(map.begin(), map.end(), from,
                                        [](const Tap& t, int v) { return t.second < v; });
    const auto end = std::lower_bound(map.begin(), map.end(), to,
                                      [](const Tap& t, int v) { return t.first < v; });
    const int first = static_cast<int>(begin - map.begin());
    return std::pair<int, int>{first, std::max(first, static_cast<int>(end - map.begin()))};
  };
  const auto [left, right] = span(columns_, region.left, region.right);
  const auto [top, bottom] = span(rows_, region.top, region.bottom);
  return Rect{left, top, right - left, bottom - top};
}

const std::uint32_t* SharpScaler::across(const CheckedFrame& frame, int row, int keep_row,
                                         std::size_t left, std::size_t right) const {
  for (int k = 0; k < 2; ++k) {
    if (across_row_[k] == row) return across_[k].data();
  }
  const int slot = across_row_[0] == keep_row ? 1 : 0;
  across_row_[slot] = row;
  std::uint32_t* out = across_[slot].data();
  const std::uint16_t* in = source_row(frame, row);
  for (std::size_t x = left; x < right; ++x) {
    const Tap& tap = columns_[x];
    const std::uint16_t p = in[tap.first];
    const std::uint16_t q = in[tap.second];
    const std::uint32_t w = tap.weight;
    const std::uint32_t v = kOne - w;
    out[3 * x] = red8_of_rgb565(p) * v + red8_of_rgb565(q) * w;
    out[3 * x + 1] = green8_of_rgb565(p) * v + green8_of_rgb565(q) * w;
    out[3 * x + 2] = blue8_of_rgb565(p) * v + blue8_of_rgb565(q) * w;
  }
  return out;
}

bool SharpScaler::scale(const CheckedFrame& frame, std::uint32_t* target,
                        std::ptrdiff_t target_pitch, const Band& region, Rect& written) const {
  if (rows_.empty() || !can_scale(frame, source_width_, source_height_, target, target_pitch,
                                  columns_.size(), region))
    return false;
  written = covered(region);
  if (written.width == 0 || written.height == 0) return true;
  const auto left = static_cast<std::size_t>(written.x);
  const auto right = left + static_cast<std::size_t>(written.width);
  // The kept rows hold another region's columns, or another frame's pixels.
  across_row_[0] = across_row_[1] = -1;
  auto* target_bytes = reinterpret_cast<unsigned char*>(target);
  for (int y = written.y; y < written.y + written.height; ++y) {
    const Tap& tap = rows_[static_cast<std::size_t>(y)];
    auto* out = reinterpret_cast<std::uint32_t*>(target_bytes +
                                                 static_cast<std::ptrdiff_t>(y) * target_pitch);
    const std::uint32_t* a = across(frame, tap.first, tap.second, left, right);
    if (tap.weight == 0) {
      // One source row: the columns' blend is the pixel.
      constexpr std::uint32_t kHalf = kOne / 2;
      for (std::size_t x = left; x < right; ++x)
        out[x] = 0xFF000000u | (((a[3 * x] + kHalf) / kOne) << 16) |
                 (((a[3 * x + 1] + kHalf) / kOne) << 8) | ((a[3 * x + 2] + kHalf) / kOne);
      continue;
    }
    const std::uint32_t* b = across(frame, tap.second, tap.first, left, right);
    const std::uint32_t w = tap.weight;
    const std::uint32_t v = kOne - w;
    constexpr std::uint32_t kHalf = kOne * kOne / 2;
    constexpr std::uint32_t kShift = 20;  // kOne * kOne
    for (std::size_t x = left; x < right; ++x) {
      const std::uint32_t r = (a[3 * x] * v + b[3 * x] * w + kHalf) >> kShift;
      const std::uint32_t g = (a[3 * x + 1] * v + b[3 * x + 1] * w + kHalf) >> kShift;
      const std::uint32_t bl = (a[3 * x + 2] * v + b[3 * x + 2] * w + kHalf) >> kShift;
      out[x] = 0xFF000000u | (r << 16) | (g << 8) | bl;
    }
  }
  return true;
}

void BoxScaler::fit(int source_width, int source_height, const ScaleBox& box) {
  if (source_width == source_width_ && source_height == source_height_ && box == box_) return;
  source_width_ = source_width;
  source_height_ = source_height;
  box_ = box;
  sharp_ = box.linear;
  if (sharp_) {
    sharp_scaler_.configure(source_width, source_height, box.whole_width, box.whole_height,
                            box.shown.width, box.shown.height);
    nearest_.configure(0, 0, 0, 0);
  } else {
    nearest_.configure(source_width, source_height, box.shown.width, box.shown.height);
    sharp_scaler_.configure(0, 0, 0, 0, 0, 0);
  }
}

Rect BoxScaler::covered(const Band& region) const {
  return sharp_ ? sharp_scaler_.covered(region) : nearest_.covered(region);
}

bool BoxScaler::scale(const CheckedFrame& frame, std::uint32_t* target, std::ptrdiff_t target_pitch,
                      const Band& region, Rect& written) const {
  return sharp_ ? sharp_scaler_.scale(frame, target, target_pitch, region, written)
                : nearest_.scale(frame, target, target_pitch, region, written);
}

}  // namespace platform::host
