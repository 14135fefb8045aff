// SPDX-License-Identifier: MIT
// Reading a whole file that nobody vouches for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace platform::gdi::detail {

// The bytes of a regular file of at most `limit` bytes. Anything else
// (missing, a directory, a device, a loop of links, too big) is refused with
// the reason.
Result<std::vector<std::uint8_t>> read_file(const std::string& path, std::uint64_t limit);

}  // namespace platform::gdi::detail
