// SPDX-License-Identifier: MIT
// The pixel copy behind StretchBlt, BitBlt and scaled image loads.
#pragma once

#include "platform/win32/gdi_target.h"

namespace platform::gdi::detail {

// Copies the source rectangle onto the destination rectangle, nearest
// neighbour, converting between the two formats. A rectangle runs from its
// origin over `extent` pixels; a negative extent covers the same number of
// pixels before the origin in reverse order, so one negative extent
// mirrors that axis. Only destination pixels that lie inside the
// destination and whose source pixel lies inside the source are written.
void stretch(const Target& destination, int x, int y, int width, int height, const Target& source,
             int source_x, int source_y, int source_width, int source_height);

}  // namespace platform::gdi::detail
