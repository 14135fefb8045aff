// SPDX-License-Identifier: MIT
// Why the program could not start, in words for the person who started it.
// The system's own code reports a failed start by its results alone; the
// platform steps that refuse (a picture file, the screen, the display) note
// why here, and the class library's entry writes the note as one line when
// the start has failed. A step that fails without stopping the start (an
// optional picture) leaves a note that nobody prints; a file that was there
// and was still refused is passed over, and said once the start has gone on
// without it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::startup {

namespace detail {
inline std::string& note() {
  static std::string text;
  return text;
}
inline std::vector<std::string>& passed_over() {
  static std::vector<std::string> files;
  return files;
}
}  // namespace detail

// Keeps the first reason since the last clear: what failed first is what
// stopped the start, and the failures it causes say less.
inline void note_failure(std::string reason) {
  if (detail::note().empty()) detail::note() = std::move(reason);
}

inline const std::string& noted_failure() { return detail::note(); }

inline void clear_failure() {
  detail::note().clear();
  detail::passed_over().clear();
}

// A file that is there but was refused ("sprite.bmp was refused: why"): if
// the start goes on all the same, it goes on without it, and says so. The
// same words again (the file tried once more) add nothing.
inline void note_passed_over(std::string what) {
  for (const std::string& noted : detail::passed_over()) {
    if (noted == what) return;
  }
  detail::passed_over().push_back(std::move(what));
}

// The lines a start that went on writes on stderr, one for each file it
// passed over, newlines included; empty when it passed over none.
inline std::string passed_over_lines(std::string_view program) {
  std::string lines;
  for (const std::string& what : detail::passed_over()) {
    lines += program;
    lines += ": ";
    lines += what;
    lines += "; the scene plays without it\n";
  }
  return lines;
}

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
