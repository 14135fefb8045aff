// SPDX-License-Identifier: MIT
// Live-object and surface-memory accounting of the software device.
#pragma once

#include <cstddef>

#include "platform/quorvel/driver.h"

namespace platform::quorvel::detail {

// Never destroyed: objects released during static destruction still count.
LiveObjects& counters();

// Surface memory: a request beyond the test-set limit fails as if the
// machine had run out of memory.
bool reserve_memory(std::size_t bytes);
void release_memory(std::size_t bytes);

}  // namespace platform::quorvel::detail
