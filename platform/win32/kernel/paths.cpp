// SPDX-License-Identifier: MIT
#include "platform/win32/paths.h"

#include <algorithm>

namespace platform::win32 {

// Changes separators only: "C:\a\b" becomes "C:/a/b", drive letter included.
std::string to_host_path(std::string_view windows_path) {
  std::string path(windows_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Existing backslashes stay, so mixed separators come out uniform.
std::string to_windows_path(std::string_view host_path) {
  std::string path(host_path);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace platform::win32
