// SPDX-License-Identifier: MIT
// The version block: the VS_VERSIONINFO tree with the fixed file information,
// the string table for U.S. English in Unicode, and the translation entry.
#pragma once

#include <cstdint>
#include <vector>

namespace res {

std::vector<std::uint8_t> encode_version_info();

}  // namespace res
