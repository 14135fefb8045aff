// SPDX-License-Identifier: MIT
#include "frame_rule.h"

#include <climits>

#include "mode_limits.h"

namespace platform::host {

std::optional<CheckedFrame> CheckedFrame::check(const FrameView& view) {
  if (view.pixels == nullptr ||
      reinterpret_cast<std::uintptr_t>(view.pixels) % alignof(std::uint16_t) != 0)
    return std::nullopt;
  if (!mode_side_ok(view.width) || !mode_side_ok(view.height)) return std::nullopt;
  // Either way up: the magnitude is what must hold a row. -PTRDIFF_MAX..
  // PTRDIFF_MAX only, so that negating it is defined.
  if (view.pitch_bytes < -static_cast<std::ptrdiff_t>(INT_MAX) ||
      view.pitch_bytes > static_cast<std::ptrdiff_t>(INT_MAX))
    return std::nullopt;
  const std::ptrdiff_t magnitude = view.pitch_bytes < 0 ? -view.pitch_bytes : view.pitch_bytes;
  if (magnitude % 2 != 0 || magnitude < static_cast<std::ptrdiff_t>(view.width) * 2)
    return std::nullopt;
  return CheckedFrame(view);
}

}  // namespace platform::host
