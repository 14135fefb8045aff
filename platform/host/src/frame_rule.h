// SPDX-License-Identifier: MIT
// The one rule a presented frame is held to, by every host, once, where the
// host takes it (Host::present). What passes is a CheckedFrame, and only
// what passed is ever read: a host's drawing code takes a CheckedFrame, so
// it cannot be handed a frame nobody checked, and checks nothing again.
//
// The rule: pixels, 2-byte aligned (RGB565, one 16-bit word a pixel); each
// side from 1 to the largest mode side; rows a whole number of pixels apart
// (an even pitch), at least a row long and at most INT_MAX bytes, either way
// up. A negative pitch is a bottom-up buffer: `pixels` is still the top row
// and each row below it lies |pitch| bytes lower in memory. The device gives
// top-down frames; a bottom-up one is shown the same way up on every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/host/host.h"

namespace platform::host {

class CheckedFrame {
 public:
  // The frame, when it keeps the rule; none when it does not.
  static std::optional<CheckedFrame> check(const FrameView& view);

  // Row y (0 is the top row), for 0 <= y < height.
  const std::uint16_t* row(int y) const {
    return reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const unsigned char*>(pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * pitch_bytes);
  }
  // Pixels from one row to the next one down (negative bottom-up).
  std::ptrdiff_t pitch_pixels() const { return pitch_bytes / 2; }
  std::size_t row_bytes() const { return static_cast<std::size_t>(width) * sizeof(std::uint16_t); }
  bool top_down() const { return pitch_bytes > 0; }

  // Read-only: what was checked stays what it was.
  const std::uint16_t* const pixels;
  const int width;
  const int height;
  const std::ptrdiff_t pitch_bytes;

 private:
  explicit CheckedFrame(const FrameView& view)
      : pixels(view.pixels),
        width(view.width),
        height(view.height),
        pitch_bytes(view.pitch_bytes) {}
};

}  // namespace platform::host
