// SPDX-License-Identifier: MIT
// Where the settings file is and how much of it is read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings/sources.h"

namespace platform::settings {

// The file read is at most this long; the rest is left out, with a warning.
inline constexpr std::size_t kMaxFileBytes = 64 * 1024;
// A line longer than this is left out, with a warning.
inline constexpr std::size_t kMaxLineBytes = 1024;

// $XDG_CONFIG_HOME/quorvel/settings.conf, else ~/.config/quorvel/settings.conf
// ($HOME); empty when neither is set to an absolute path.
std::string settings_file_path(const Environment& environment);

struct FileRead {
  std::optional<std::string> text;  // nothing when absent or unreadable
  std::string warning;              // why an existing file was not read, or was cut short
};

// An absent file is no warning; one that exists and cannot be read (not a
// regular file, no permission) is, and so is one cut short.
FileRead read_settings_file(const std::string& path);

}  // namespace platform::settings
