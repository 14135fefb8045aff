// SPDX-License-Identifier: MIT
// The largest side of a mode, a window's framebuffer or a buffer handed to a
// compositor that any host takes: the device's own largest surface side, so
// that every mode the device can make can be shown.
#pragma once

namespace platform::host {

inline constexpr int kLargestModeSide = 16384;

constexpr bool mode_side_ok(int side) { return side > 0 && side <= kLargestModeSide; }

}  // namespace platform::host
