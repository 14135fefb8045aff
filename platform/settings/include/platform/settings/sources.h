// SPDX-License-Identifier: MIT
// The settings from their three sources, the command line over the
// environment over the file over the defaults. Bad input is named in a line
// that says what was expected: on the command line it stops the program (the
// user asked for something this run cannot give); in the environment or the
// file it is left out and the rest still counts (both outlive the run, and a
// start from a menu has nobody to read why it did not start).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/settings.h"

namespace platform::settings {

enum class Action {
  Run,
  Help,     // --help: the usage, exit 0
  Version,  // --version: the version, exit 0
  Refuse,   // a bad command line: its line and the usage line, exit 2
};

// The exit code of a refused command line.
inline constexpr int kUsageExitCode = 2;

struct CommandLine {
  Action action = Action::Run;
  std::string error;  // Refuse: what was wrong, e.g. "--scale=huge: expected ..."
  std::vector<std::pair<std::string, std::string>> assignments;  // {key, value}, in order
};

// The arguments after the program's name.
CommandLine read_command_line(std::span<const std::string_view> arguments);

// The variable's value, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

struct Resolved {
  Settings settings;
  std::vector<std::string> warnings;  // one line each, without the program's name
};

// file_text: the file's contents when it was read; file_name names it in
// warnings ("/home/ann/.config/quorvel/settings.conf:3: ...").
Resolved resolve(const CommandLine& command_line, const Environment& environment,
                 const std::optional<std::string>& file_text, std::string_view file_name);

// Applies "KEY = VALUE" lines to settings, naming each bad one in warnings.
void apply_file(std::string_view text, std::string_view file_name, Settings& settings,
                std::vector<std::string>& warnings);

// Text from outside made fit to quote in a message: printable ASCII as it
// is, other bytes as \xNN, cut short with "..." past a few dozen bytes.
std::string quoted(std::string_view text);

}  // namespace platform::settings
