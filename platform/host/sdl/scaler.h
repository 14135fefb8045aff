// SPDX-License-Identifier: MIT
// Nearest-neighbour scaling of an RGB565 frame into 32-bit pixels, straight
// into a framebuffer when there is no GPU. Does not blend, filter or clip: the
// target rows must hold the whole scaled picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame_damage.h"
#include "letterbox.h"
#include "frame_rule.h"
#include "platform/host/host.h"
#include "rgb565.h"

namespace platform::host::sdl {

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

}  // namespace platform::host::sdl
