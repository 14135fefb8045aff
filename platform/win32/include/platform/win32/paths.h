// SPDX-License-Identifier: MIT
// Paths cross the Win32 surface in Windows style ('\' separators) so that the
// program's own path handling works as it would on Windows; every function
// that touches the file system maps them back first.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// "\a\b\c.bmp" -> "/a/b/c.bmp". Nothing else changes: the host has no drives.
std::string to_host_path(std::string_view windows_path);
// "/a/b/c.bmp" -> "\a\b\c.bmp".
std::string to_windows_path(std::string_view host_path);

}  // namespace platform::win32
