// SPDX-License-Identifier: MIT
// Scaling of an RGB565 frame into 32-bit pixels, straight into a framebuffer
// when there is no GPU (and into the headless host's output): nearest
// neighbour for fit, integer and stretch, a whole multiple then a linear step
// for sharp. Does not clip: the target rows must hold the whole scaled picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry.h"
#include "frame_rule.h"
#include "platform/host/host.h"
#include "rgb565.h"
#include "scale_box.h"

namespace platform::host {

class NearestScaler {
 public:
  // Sets the sizes; allocates here, never while scaling. Sizes that are not
  // positive leave the scaler unconfigured.
  void configure(int source_width, int source_height, int target_width, int target_height);

  int source_width() const { return source_width_; }
  int source_height() const { return source_height_; }
  int target_width() const { return static_cast<int>(columns_.size()); }
  int target_height() const { return static_cast<int>(rows_.size()); }

  // The source column (row) that a target column (row) shows: the source
  // pixel under the target pixel's centre.
  int source_column(int target_x) const { return columns_[static_cast<std::size_t>(target_x)]; }
  int source_row(int target_y) const { return rows_[static_cast<std::size_t>(target_y)]; }

  // The target pixels that show the frame's `region` (clipped to the frame):
  // one rectangle, since the maps never decrease.
  Rect covered(const Band& region) const;

  // Writes the frame scaled into target rows `target_pitch` bytes apart.
  // Refuses (false, nothing written) a frame of another size than configured.
  // Not to be called from two threads at once on one scaler.
  bool scale(const CheckedFrame& frame, std::uint32_t* target, std::ptrdiff_t target_pitch) const;
  // The same for the target pixels that show the frame's `region` only;
  // `written` (target pixels) says which those were. Refuses, as above, a
  // region that is empty or leaves the frame.
  bool scale(const CheckedFrame& frame, std::uint32_t* target, std::ptrdiff_t target_pitch,
             const Band& region, Rect& written) const;

 private:
  int source_width_ = 0;
  int source_height_ = 0;
  std::vector<int> columns_;
  std::vector<int> rows_;
  // One source row already widened; scale() writes it, hence mutable.
  mutable std::vector<std::uint32_t> widened_row_;
};

// Sharp: the frame enlarged a whole number of times (each pixel a block),
// then filtered linearly to the target size, in one pass: each target pixel
// blends the two enlarged pixels on either side of its centre in each
// direction, which are one source pixel or two neighbours. Weights are in
// 1/1024ths, so a channel is within one step of the exact blend.
class SharpScaler {
 public:
  // The source, its whole multiple (each side a multiple of the source's)
  // and the target; allocates here. Anything else leaves it unconfigured.
  void configure(int source_width, int source_height, int whole_width, int whole_height,
                 int target_width, int target_height);

  int source_width() const { return source_width_; }
  int source_height() const { return source_height_; }
  int target_width() const { return static_cast<int>(columns_.size()); }
  int target_height() const { return static_cast<int>(rows_.size()); }

  // The target pixels whose blend reads the frame's `region`: a little wider
  // than nearest's, by the filter's reach into the neighbouring pixels.
  Rect covered(const Band& region) const;
  // As NearestScaler's.
  bool scale(const CheckedFrame& frame, std::uint32_t* target, std::ptrdiff_t target_pitch,
             const Band& region, Rect& written) const;

  static constexpr std::uint32_t kOne = 1024;  // a whole weight

 private:
  // Target column (row) from source pixels `first` and `second`, `weight`
  // of the second (0 when they are one).
  struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
  };
  static std::vector<Tap> taps(int source, int whole, int target);
  // Source row `row` filtered across target columns [left, right) into one
  // of the two kept rows (three channels a pixel, times kOne).
  const std::uint32_t* across(const CheckedFrame& frame, int row, int keep_row, std::size_t left,
                              std::size_t right) const;

  int source_width_ = 0;
  int source_height_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // The last two source rows filtered across; scale() writes them.
  mutable std::vector<std::uint32_t> across_[2];
  mutable int across_row_[2] = {-1, -1};
};

// The scaler a box asks for: sharp's where it takes a linear step, else
// nearest into the box. Reconfigures (and allocates) only when the frame's
// size or the box changes.
class BoxScaler {
 public:
  void fit(int source_width, int source_height, const ScaleBox& box);
  // Target pixels, from the box's corner.
  Rect covered(const Band& region) const;
  // `target` is the box's top-left pixel.
  bool scale(const CheckedFrame& frame, std::uint32_t* target, std::ptrdiff_t target_pitch,
             const Band& region, Rect& written) const;

 private:
  int source_width_ = 0;
  int source_height_ = 0;
  ScaleBox box_{};
  bool sharp_ = false;
  NearestScaler nearest_;
  SharpScaler sharp_scaler_;
};

}  // namespace platform::host
