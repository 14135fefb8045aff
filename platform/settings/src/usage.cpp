// SPDX-License-Identifier: MIT
#include "platform/settings/usage.h"

#include "platform/settings/table.h"

namespace platform::settings {
namespace {

// "--window[=SCALE]", "--scale=fit|integer|sharp|stretch", "--display=N".
std::string option_form(const Row& row) {
  // The number's name stands in for the whole list, words included: window shows SCALE although it
  // also takes "yes". The help names the words through values_line.
  const std::string value =
      row.number_name.empty() ? value_list(row) : std::string(row.number_name);
  std::string form = "--" + std::string(row.key);
  // The brackets mark the value as optional, which holds just when the row has a bare value;
  // read_command_line refuses the bare option otherwise.
  form += row.bare_value.empty() ? "=" + value : "[=" + value + "]";
  return form;
}

// Spells out what option_form may hide behind a number's name: "first, 0-63" for display.
std::string values_line(const Row& row) {
  std::string text;
  for (const std::string_view word : row.words)
    text += (text.empty() ? "" : ", ") + std::string(word);
  if (row.min <= row.max) {
    text += (text.empty() ? "" : ", ") + std::to_string(row.min) + "-" + std::to_string(row.max);
  }
  return text;
}

}  // namespace

// The window row becomes " [--window[=SCALE] | --fullscreen]". Rows added to the table appear here
// without a change.
std::string usage_line() {
  std::string line = "Usage: quorvel";
  for (const Row& row : rows()) {
    line += " [" + option_form(row);
    if (!row.alias.empty()) line += " | " + std::string(row.alias);
    line += "]";
  }
  line += " [--help] [--version]\n";
  return line;
}

// Builds the whole text and leaves the printing to the caller. The rows supply the options, values
// and defaults, while the opening lines, --help and --version are fixed text to be kept in step by
// hand.
std::string help_text(std::string_view file_path) {
  std::string text = usage_line();
  text +=
      "\nPlays an animated 640 x 480 scene on the whole screen until it is closed.\n"
      "Leave it with Alt+F4 (or by closing its window).\n"
      "\nSettings (the command line overrides the environment, which overrides the file):\n";
  for (const Row& row : rows()) {
    text += "  " + option_form(row);
    if (!row.alias.empty()) text += ", " + std::string(row.alias);
    text += "\n      " + std::string(row.help);
    text += "\n      values: " + values_line(row) + "; default: " + std::string(row.default_value);
    const std::string option = "--" + std::string(row.key);
    if (!row.bare_value.empty())
      text += "\n      " + option + " alone is " + option + "=" + std::string(row.bare_value);
    // Carries on the sentence the bare value began, so it reads right for a row that has both, as
    // window does: "--window alone is --window=yes, --fullscreen is --window=no".
    if (!row.alias.empty())
      text += ", " + std::string(row.alias) + " is " + option + "=" + std::string(row.alias_value);
    text += "\n      " + std::string(row.variable) + "=VALUE, or \"" + std::string(row.key) +
            " = VALUE\" in the file\n";
  }
  text +=
      "  --help     print this help and exit\n"
      "  --version  print the version and exit\n"
      "\nOther environment variables:\n";
  for (const OtherVariable& variable : other_variables())
    text += "  " + std::string(variable.name) + "\n      " + std::string(variable.help) + "\n";
  // The path is shown without looking whether a file is there.
  text += "\nSettings file: ";
  text += file_path.empty() ? std::string("none (neither XDG_CONFIG_HOME nor HOME is set)")
                            : std::string(file_path);
  text += "\n  KEY = VALUE lines, # starts a comment; a bad line is named and left out.\n";
  return text;
}

}  // namespace platform::settings
