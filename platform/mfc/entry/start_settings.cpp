// SPDX-License-Identifier: MIT
#include "start_settings.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/settings_file.h"
#include "platform/settings/sources.h"
#include "platform/settings/usage.h"
#include "program_version.h"

namespace platform::mfc {
namespace {

// The name the platform's other lines use: the executable's file name.
std::string program_name() {
  char path[4096] = {};
  // GetModuleFileNameA returns 0 on failure and the full buffer size when the path was cut short.
  // Both give an empty name here, so the tail of a truncated path never passes for the file name
  // and the fallback text is used.
  const DWORD length = ::GetModuleFileNameA(NULL, path, sizeof path);
  std::string_view name(path, length < sizeof path ? length : 0);
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return name.empty() ? std::string("the program") : std::string(name);
}

void say(std::FILE* stream, const std::string& text) { std::fputs(text.c_str(), stream); }

}  // namespace

std::optional<int> start_settings(int argc, const char* const* argv) {
  namespace settings = platform::settings;
  std::vector<std::string_view> arguments;
  // Starts at 1 to leave out argv[0]. The views borrow argv's strings, which outlive this call.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const settings::CommandLine command_line = settings::read_command_line(arguments);

  const settings::Environment environment =
      [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string and a string_view promises none, hence the temporary copy.
    // An unset variable comes back as nullopt, not as empty text.
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
  };
  const std::string path = settings::settings_file_path(environment);
  const std::string name = program_name();

  // The three cases that end the process return before read_settings_file runs, so a bad settings
  // file cannot keep the user from the help or the version.
  switch (command_line.action) {
    case settings::Action::Help:
      say(stdout, settings::help_text(path));
      return 0;
    case settings::Action::Version:
      if (const auto version = program_version()) {
        say(stdout, name + " " + *version + "\n");
        return 0;
      }
      say(stderr, name + ": the executable has no version block\n");
      return 1;
    case settings::Action::Refuse:
      say(stderr, name + ": " + command_line.error + "\n" + settings::usage_line());
      return settings::kUsageExitCode;
    case settings::Action::Run:
      break;
  }

  const settings::FileRead file = settings::read_settings_file(path);
  if (!file.warning.empty()) say(stderr, name + ": " + file.warning + "\n");
  const settings::Resolved resolved = settings::resolve(command_line, environment, file.text, path);
  // Warnings do not stop the start: the resolved settings are installed all the same, and nullopt
  // sends main on to WinMain.
  for (const std::string& warning : resolved.warnings) say(stderr, name + ": " + warning + "\n");
  settings::set_current(resolved.settings);
  return std::nullopt;
}

}  // namespace platform::mfc
