// SPDX-License-Identifier: MIT
// The command line: --KEY=VALUE for each row, --KEY alone where the row
// allows it, the row's alias, --help and --version. Read in order; the first
// bad argument refuses the whole line, and a later setting overrides an
// earlier one.
#include "platform/settings/sources.h"
#include "platform/settings/table.h"
#include "value_parse.h"

namespace platform::settings {
namespace {

// Turns the arguments into a CommandLine without touching any settings. read_command_line splits
// each argument at its first '=', tries it against the flags and then the table's rows, and keeps
// accepted values as text, in order, for resolve to parse again and apply. refuse starts from a
// fresh CommandLine, so a refused line carries its error and no assignments.
struct Flag {
  std::string_view option;
  Action action;
};
constexpr Flag kFlags[] = {{"--help", Action::Help}, {"--version", Action::Version}};

CommandLine refuse(std::string error) {
  CommandLine line;
  line.action = Action::Refuse;
  line.error = std::move(error);
  return line;
}

}  // namespace

CommandLine read_command_line(std::span<const std::string_view> arguments) {
  CommandLine line;
  bool help = false;
  bool version = false;
  for (const std::string_view argument : arguments) {
    const std::size_t equals = argument.find('=');
    const std::string_view option = argument.substr(0, equals);
    // "--window=" has a value, the empty one, and is refused as a bad value, while "--window"
    // alone becomes "yes".
    const bool has_value = equals != std::string_view::npos;
    const std::string_view value = has_value ? argument.substr(equals + 1) : std::string_view();

    bool known = false;
    for (const Flag& flag : kFlags) {
      if (option != flag.option) continue;
      if (has_value) return refuse(std::string(option) + ": takes no value");
      (flag.action == Action::Help ? help : version) = true;
      known = true;
    }
    if (known) continue;

    for (const Row& row : rows()) {
      if (!row.alias.empty() && option == row.alias) {
        if (has_value) return refuse(std::string(option) + ": takes no value");
        // Stored under the row's own key, so "--fullscreen" and "--window=3" override each other
        // by position.
        line.assignments.emplace_back(row.key, row.alias_value);
        known = true;
        break;
      }
      // Compares with "--" + key without building that string: "--scale" has 5 + 2 characters. The
      // length test comes first because prefix and suffix alone would also accept "--xscale".
      if (option.size() != row.key.size() + 2 || !option.starts_with("--") ||
          !option.ends_with(row.key))
        continue;
      known = true;
      if (!has_value) {
        if (row.bare_value.empty())
          return refuse(std::string(option) + ": needs a value: " + std::string(option) + "=" +
                        value_list(row));
        line.assignments.emplace_back(row.key, row.bare_value);
      } else if (!detail::parse_value(row, value)) {
        return refuse(detail::bad_value(option, value, row));
      } else {
        line.assignments.emplace_back(row.key, value);
      }
      break;
    }
    if (!known) {
      if (argument.starts_with("-")) return refuse(quoted(argument) + ": unknown option");
      return refuse(quoted(argument) + ": the program takes options only");
    }
  }
  // Help wins when both were asked for, in whichever order.
  if (help)
    line.action = Action::Help;
  else if (version)
    line.action = Action::Version;
  return line;
}

}  // namespace platform::settings
