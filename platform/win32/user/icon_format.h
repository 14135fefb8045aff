// SPDX-License-Identifier: MIT
// Icon resources as stored in the executable: the group directory that lists
// the images, and one image (a DIB of doubled height: colours, then the
// transparency mask). Every byte is untrusted.
#pragma once

#include <cstdint>
#include <span>

#include "platform/host/host.h"
#include "platform/result.h"

namespace platform::win32::user {

// The RT_ICON id of the group's image closest to size x size pixels, the
// deepest colour among equals.
Result<std::uint16_t> pick_icon_image(std::span<const std::uint8_t> group, int size);

// The image as 0xAARRGGBB pixels, top row first.
Result<platform::host::Picture> decode_icon_image(std::span<const std::uint8_t> image);

}  // namespace platform::win32::user
