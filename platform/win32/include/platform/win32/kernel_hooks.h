// SPDX-License-Identifier: MIT
// Test hooks for the KERNEL32 stand-in.
#pragma once

#include <optional>
#include <string>

namespace platform::win32 {

// Makes GetModuleFileNameA (and GetModuleHandleA's name check) report this
// Windows-style path instead of the running executable's; nullopt goes back
// to the real one.
void set_module_file_name_override(std::optional<std::string> windows_path);

}  // namespace platform::win32
