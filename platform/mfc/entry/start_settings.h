// SPDX-License-Identifier: MIT
// The user's display settings, read before WinMain: the program itself
// takes no command line and reads no configuration, so the command line is
// the platform's, as a display driver's control panel is, and WinMain still
// gets an empty one.
#pragma once

#include <optional>

namespace platform::mfc {

// Reads the command line, the environment and the settings file, says
// what was wrong with them on stderr and makes the result the process's
// settings. --help and --version are answered here, and a bad command line
// refused: then the exit code to end with, and no display is ever opened.
std::optional<int> start_settings(int argc, const char* const* argv);

}  // namespace platform::mfc
