// SPDX-License-Identifier: MIT
// What --help prints, made from the table of settings.
#pragma once

#include <string>
#include <string_view>

namespace platform::settings {

// "Usage: quorvel [--window[=SCALE] | --fullscreen] ...", newline included.
std::string usage_line();
// Every option with its values and default, the variables, the file's path
// (file_path empty: no file can be found) and how to leave the program.
std::string help_text(std::string_view file_path);

}  // namespace platform::settings
