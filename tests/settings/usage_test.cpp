// SPDX-License-Identifier: MIT
// --help says every row of the table: its option, values, default and
// variable, the other variables, the file's path and how to leave.
#include <gtest/gtest.h>

#include <string>

#include "platform/settings/table.h"
#include "platform/settings/usage.h"

namespace {

using platform::settings::Row;

// Holds the help text against the table it describes: for each row it rebuilds the pieces that
// help_text should contain and searches for them, so a row missing from the help fails under its
// own key. The other tests cover the help without a settings file and the exact usage line.
TEST(SettingsUsageTest, HelpDescribesEveryRow) {
  const std::string help = platform::settings::help_text("/home/ann/.config/quorvel/settings.conf");
  EXPECT_TRUE(help.starts_with(platform::settings::usage_line()));
  for (const Row& row : platform::settings::rows()) {
    SCOPED_TRACE(row.key);
    const std::string option = "--" + std::string(row.key);
    EXPECT_NE(platform::settings::usage_line().find(option), std::string::npos);
    // The newline and two spaces tie the option to the start of a line; a mention inside other
    // text does not count.
    EXPECT_NE(help.find("\n  " + option), std::string::npos);
    EXPECT_NE(help.find(std::string(row.variable) + "=VALUE"), std::string::npos);
    EXPECT_NE(help.find("\"" + std::string(row.key) + " = VALUE\""), std::string::npos);
    EXPECT_NE(help.find(std::string(row.help)), std::string::npos);
    // Rebuilds the list as the help prints it, words first and then the range: the word "first"
    // with 0 and 63 gives "first, 0-63".
    std::string values;
    for (const std::string_view word : row.words)
      values += (values.empty() ? "" : ", ") + std::string(word);
    // A row whose min is above its max takes no numbers and gets no range.
    if (row.min <= row.max)
      values +=
          (values.empty() ? "" : ", ") + std::to_string(row.min) + "-" + std::to_string(row.max);
    EXPECT_NE(
        help.find("values: " + values + "; default: " + std::string(row.default_value) + "\n"),
        std::string::npos);
    if (!row.alias.empty()) {
      EXPECT_NE(platform::settings::usage_line().find(std::string(row.alias)), std::string::npos);
      EXPECT_NE(
          help.find(std::string(row.alias) + " is " + option + "=" + std::string(row.alias_value)),
          std::string::npos);
    }
  }
  for (const auto& variable : platform::settings::other_variables())
    EXPECT_NE(help.find("\n  " + std::string(variable.name) + "\n"), std::string::npos);
  for (const char* said :
       {"--help", "--version", "Alt+F4", "Settings file: /home/ann/.config/quorvel/settings.conf\n",
        "the command line overrides the environment, which overrides the file"})
    EXPECT_NE(help.find(said), std::string::npos) << said;
}

TEST(SettingsUsageTest, HelpSaysWhenNoFileCanBeFound) {
  EXPECT_NE(platform::settings::help_text("").find(
                "Settings file: none (neither XDG_CONFIG_HOME nor HOME is set)\n"),
            std::string::npos);
}

TEST(SettingsUsageTest, TheUsageLineIsOneLine) {
  const std::string line = platform::settings::usage_line();
  // Written out in full and not built from the table, so a new or renamed option has to be entered
  // here too.
  EXPECT_EQ(line,
            "Usage: quorvel [--window[=SCALE] | --fullscreen] [--scale=fit|integer|sharp|stretch] "
            "[--display=N] [--background=spin|rest] [--help] [--version]\n");
}

}  // namespace
