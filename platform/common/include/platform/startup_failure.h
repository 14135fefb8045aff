// SPDX-License-Identifier: MIT
// Why the program could not start, in words for the person who started it.
// The system's own code reports a failed start by its results alone; the
// platform steps that refuse (a picture file, the screen, the display) note
// why here, and the class library's entry writes the note as one line when
// the start has failed. A step that fails without stopping the start (an
// optional picture) leaves a note that nobody prints.
#pragma once

#include <string>
#include <string_view>

namespace platform::startup {

namespace detail {
inline std::string& note() {
  static std::string text;
  return text;
}
}  // namespace detail

// Keeps the first reason since the last clear: what failed first is what
// stopped the start, and the failures it causes say less.
inline void note_failure(std::string reason) {
  if (detail::note().empty()) detail::note() = std::move(reason);
}

inline const std::string& noted_failure() { return detail::note(); }

inline void clear_failure() { detail::note().clear(); }

// The line a failed start writes on stderr, newline included.
inline std::string failure_line(std::string_view program) {
  std::string line(program);
  if (detail::note().empty()) {
    line += ": cannot start, and no step of the start said why\n";
  } else {
    line += ": cannot start: ";
    line += detail::note();
    line += '\n';
  }
  return line;
}

}  // namespace platform::startup
