// SPDX-License-Identifier: MIT
// The executable's version, read from its version block as any program
// would read another's: the block's fixed part, found through the resources.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::mfc {

// "1.0.0.1" from a version block's bytes; nothing when they are not one.
std::optional<std::string> version_from_block(std::span<const std::uint8_t> block);
// The running executable's version; nothing without a version block.
std::optional<std::string> program_version();

}  // namespace platform::mfc
