// SPDX-License-Identifier: MIT
// Writes a canvas as an uncompressed 24-bit BMP file (bottom-up rows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace pictures {

std::vector<std::uint8_t> encode_bmp24(const Canvas& canvas);
// False when the file could not be written completely.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace pictures
