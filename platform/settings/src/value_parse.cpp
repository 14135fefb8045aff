// SPDX-License-Identifier: MIT
#include "value_parse.h"

#include <charconv>
#include <cstdio>

#include "platform/settings/sources.h"

namespace platform::settings {
namespace detail {

// Checks a setting's text against its row and words the complaint when it does not fit. The
// command line, the environment and the file share both functions, so they accept the same values.
// parse_value tries the row's words first, then a whole number in its range.
std::optional<Value> parse_value(const Row& row, std::string_view text) {
  for (std::size_t i = 0; i < row.words.size(); ++i) {
    if (row.words[i] == text) return Value{static_cast<int>(i), 0};
  }
  if (row.min > row.max || text.empty()) return std::nullopt;
  // Digits only: from_chars alone would take a leading minus sign.
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Too many digits for an int end here as an error; leading zeros do not, so "007" is 7.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (number < row.min || number > row.max) return std::nullopt;
  return Value{-1, number};
}

std::string bad_value(std::string_view named, std::string_view value, const Row& row) {
  return std::string(named) + "=" + quoted(value) + ": expected " + expected_values(row);
}

}  // namespace detail

std::string quoted(std::string_view text) {
  // Counts bytes of the input, not of the result: 40 escaped bytes become 160 characters.
  constexpr std::size_t kLongest = 40;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == kLongest) {
      out += "...";
      break;
    }
    // As a plain char, a byte such as 0xE9 could be negative and print as more than two digits,
    // overrunning the five bytes that \xNN and its terminator need.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace platform::settings
