// SPDX-License-Identifier: MIT
// The sources applied from the lowest up: the file, the environment, the
// command line. A bad value in the environment or the file is left out, so
// the setting keeps what the sources below it gave.
#include "platform/settings/sources.h"
#include "platform/settings/table.h"
#include "value_parse.h"

namespace platform::settings {

Resolved resolve(const CommandLine& command_line, const Environment& environment,
                 const std::optional<std::string>& file_text, std::string_view file_name) {
  Resolved out;
  if (file_text) apply_file(*file_text, file_name, out.settings, out.warnings);

  for (const Row& row : rows()) {
    const std::optional<std::string> text = environment ? environment(row.variable) : std::nullopt;
    // Set but empty counts as not set, as a shell's "QUORVEL_SCALE= quorvel" means.
    if (!text || text->empty()) continue;
    if (const auto value = detail::parse_value(row, *text)) {
      row.apply(out.settings, *value);
    } else {
      out.warnings.push_back(detail::bad_value(row.variable, *text, row) + "; left out");
    }
  }

  for (const auto& [key, text] : command_line.assignments) {
    const Row* row = find_row(key);
    if (row == nullptr) continue;
    if (const auto value = detail::parse_value(*row, text)) row->apply(out.settings, *value);
  }
  return out;
}

}  // namespace platform::settings
