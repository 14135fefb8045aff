// SPDX-License-Identifier: MIT
// The settings file: one "KEY = VALUE" a line, blanks around either ignored,
// "#" to the end of a line a comment, CRLF or LF line ends. The file is the
// user's but may hold anything: every line is bounded and every bad line is
// named and left out, the lines after it still read. A later line for the
// same key overrides an earlier one.
#include <algorithm>

#include "platform/settings/settings_file.h"
#include "platform/settings/sources.h"
#include "platform/settings/table.h"
#include "value_parse.h"

namespace platform::settings {
namespace {

// A file of garbage must not bury the terminal.
constexpr int kMostWarnings = 10;

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Why the line is bad, or empty when it was applied (or blank).
std::string apply_line(std::string_view line, Settings& settings) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxLineBytes)
    return "a line longer than " + std::to_string(kMaxLineBytes) + " bytes";
  line = trimmed(line.substr(0, line.find('#')));
  if (line.empty()) return {};
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "\"" + quoted(line) + "\": expected KEY = VALUE";
  const std::string_view key = trimmed(line.substr(0, equals));
  const std::string_view text = trimmed(line.substr(equals + 1));
  const Row* row = find_row(key);
  if (row == nullptr) {
    std::string known;
    for (const Row& r : rows()) known += (known.empty() ? "" : ", ") + std::string(r.key);
    return "unknown setting \"" + quoted(key) + "\" (the settings: " + known + ")";
  }
  const auto value = detail::parse_value(*row, text);
  if (!value) return detail::bad_value(row->key, text, *row);
  row->apply(settings, *value);
  return {};
}

}  // namespace

void apply_file(std::string_view text, std::string_view file_name, Settings& settings,
                std::vector<std::string>& warnings) {
  // A byte-order mark, as some editors write, is no part of the first key.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int bad = 0;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string why = apply_line(text.substr(0, end), settings);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (why.empty()) continue;
    if (++bad <= kMostWarnings) {
      warnings.push_back(std::string(file_name) + ":" + std::to_string(number) + ": " + why +
                         "; left out");
    } else if (bad == kMostWarnings + 1) {
      warnings.push_back(std::string(file_name) + ": more bad lines from line " +
                         std::to_string(number) + " on; left out too");
    }
  }
}

}  // namespace platform::settings
