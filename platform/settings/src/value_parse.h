// SPDX-License-Identifier: MIT
// One value of one row, read from text.
#pragma once

#include <optional>
#include <string_view>

#include "platform/settings/table.h"

namespace platform::settings::detail {

// One of the row's words exactly, or a whole number of plain digits in the
// row's range; nothing otherwise.
std::optional<Value> parse_value(const Row& row, std::string_view text);

// "KEY=VALUE: expected ..." for a value the row does not take.
std::string bad_value(std::string_view named, std::string_view value, const Row& row);

}  // namespace platform::settings::detail
