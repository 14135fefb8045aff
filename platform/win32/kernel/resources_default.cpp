// SPDX-License-Identifier: MIT
// An executable without a resource library has no resources. Kept in its own
// file so that the linker only takes it when no real table is linked.
#include "platform/win32/resources.h"

namespace platform::win32 {

__attribute__((weak)) std::span<const Resource> module_resources() { return {}; }

}  // namespace platform::win32
