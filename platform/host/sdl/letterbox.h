// SPDX-License-Identifier: MIT
// Where a display mode lands in a window when fitted: the shared rule's fit
// box under the names the SDL host has always used. The other ways of
// scaling are scale_box.h's.
#pragma once

#include "scale_box.h"

namespace platform::host::sdl {

// The largest rectangle of the mode's aspect that fits the output, centred.
// Empty when either size is not positive.
inline Rect letterbox(int output_width, int output_height, int mode_width, int mode_height) {
  return fit_box(output_width, output_height, mode_width, mode_height);
}

// A window position back in mode pixels through that rectangle; positions on
// the bars clamp to the nearest edge pixel of the mode.
inline Point window_to_mode(const Rect& shown, int mode_width, int mode_height, int x, int y) {
  return output_to_mode(shown, mode_width, mode_height, x, y);
}

}  // namespace platform::host::sdl
