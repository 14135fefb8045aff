// SPDX-License-Identifier: MIT
// The one table of settings. Each row is read three ways: the option
// --KEY=VALUE, the environment variable, and the line "KEY = VALUE" in the
// settings file; --help, the manual page and the README all describe these
// rows (a test holds the two documents to the table).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/settings/settings.h"

namespace platform::settings {

// A value as read: one of the row's words (its index), or a whole number.
struct Value {
  int word = -1;  // -1: a number
  int number = 0;
};

struct Row {
  std::string_view key = {};       // the file's key; the option is "--" + key
  std::string_view variable = {};  // the environment variable
  std::span<const std::string_view> words = {};
  int min = 0;  // whole numbers from min to max are values too, when min <= max
  int max = -1;
  std::string_view number_name = {};    // what a number means, in --help: "SCALE"
  std::string_view default_value = {};  // as written in the file
  std::string_view bare_value = {};     // what "--KEY" alone means; empty: it needs a value
  std::string_view alias = {};          // another option that stands for one value
  std::string_view alias_value = {};
  std::string_view help = {};  // one line for --help
  void (*apply)(Settings& settings, const Value& value) = nullptr;
};

std::span<const Row> rows();
const Row* find_row(std::string_view key);

// The variables the platform reads that are no setting of this table, for
// the help's list: {name, what it does}.
struct OtherVariable {
  std::string_view name;
  std::string_view help = {};
};
std::span<const OtherVariable> other_variables();

// "fit, integer, sharp or stretch", "no, yes or a whole number from 1 to 8".
std::string expected_values(const Row& row);
// "fit|integer|sharp|stretch", "no|yes|1-8".
std::string value_list(const Row& row);

}  // namespace platform::settings
