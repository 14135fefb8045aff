// SPDX-License-Identifier: MIT
// The settings themselves. A new row here is a new option, variable and file
// key at once; the manual page and the README must describe it too.
#include "platform/settings/table.h"

#include <array>

namespace platform::settings {
namespace {

// Holds the settings as data, with the lookups and value descriptions made from them. A row ties
// its key, variable and words to an apply function, which expects a value that parse_value has
// already checked against the same row. The two meet in a word's index, so reordering a word list
// changes what its words do unless the apply function changes with it.
constexpr int kMaxWindowScale = 8;  // 5120 x 3840: more than any screen holds
constexpr int kMaxDisplay = 63;

// "no" and "fullscreen" have the same effect, and apply_window tells them from "yes" by index.
constexpr std::array<std::string_view, 3> kWindowWords = {"no", "fullscreen", "yes"};
constexpr std::array<std::string_view, 4> kScaleWords = {"fit", "integer", "sharp", "stretch"};
constexpr std::array<std::string_view, 1> kDisplayWords = {"first"};
constexpr std::array<std::string_view, 2> kBackgroundWords = {"spin", "rest"};

// A word also puts the scale back to its default, so that a lower source's number does not
// survive: "window = 4" in the file and then "--window" give a window of scale 2, not 4.
void apply_window(Settings& s, const Value& v) {
  if (v.word == 0 || v.word == 1) {
    s.window = false;
    s.window_scale = Settings{}.window_scale;
  } else if (v.word == 2) {
    s.window = true;
    s.window_scale = Settings{}.window_scale;
  } else {
    s.window = true;
    s.window_scale = v.number;
  }
}

// Indexes with the word unchecked. That holds because the scale row accepts no numbers, so word is
// 0 to 3; a number range on that row would bring -1 here. kScales must keep the order of
// kScaleWords.
void apply_scale(Settings& s, const Value& v) {
  constexpr Scale kScales[] = {Scale::Fit, Scale::Integer, Scale::Sharp, Scale::Stretch};
  s.scale = kScales[v.word];
}

// "first" is word 0 and becomes -1, while the number 0 arrives with word -1 and stays display 0.
void apply_display(Settings& s, const Value& v) { s.display = v.word == 0 ? -1 : v.number; }

void apply_background(Settings& s, const Value& v) {
  s.background = v.word == 1 ? Background::Rest : Background::Spin;
}

// Rows that leave out min and max keep 0 and -1, an empty range, and so accept words only. The
// order here is the order in the usage line and the help.
constexpr Row kRows[] = {
    {.key = "window",
     .variable = "QUORVEL_WINDOW",
     .words = kWindowWords,
     .min = 1,
     .max = kMaxWindowScale,
     .number_name = "SCALE",
     .default_value = "no",
     .bare_value = "yes",
     .alias = "--fullscreen",
     .alias_value = "no",
     .help = "a window SCALE times 640 x 480 (yes: 2) instead of the whole screen",
     .apply = apply_window},
    {.key = "scale",
     .variable = "QUORVEL_SCALE",
     .words = kScaleWords,
     .default_value = "fit",
     .help = "how 640 x 480 fills the screen: aspect kept, whole multiples, whole then smoothed, "
             "all of it",
     .apply = apply_scale},
    {.key = "display",
     .variable = "QUORVEL_DISPLAY",
     .words = kDisplayWords,
     .min = 0,
     .max = kMaxDisplay,
     .number_name = "N",
     .default_value = "first",
     .help = "the display to show on, numbered from 0 (first: the one the system offers first)",
     .apply = apply_display},
    {.key = "background",
     .variable = "QUORVEL_BACKGROUND",
     .words = kBackgroundWords,
     .default_value = "spin",
     .help = "while no window is active: keep polling (spin) or wait up to 10 ms (rest)",
     .apply = apply_background},
};

constexpr OtherVariable kOtherVariables[] = {
    {"QUORVEL_CPU",
     "caps the blit kernels' processor level: baseline, avx2 or avx512 (default: the best the "
     "processor has)"},
};

}  // namespace

std::span<const Row> rows() { return kRows; }

// Matches the exact spelling, case included. The pointer leads into the static table, so it stays
// valid and is not to be freed; an unknown key gives null.
const Row* find_row(std::string_view key) {
  for (const Row& row : kRows) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

std::span<const OtherVariable> other_variables() { return kOtherVariables; }

std::string expected_values(const Row& row) {
  std::string text;
  const bool numbers = row.min <= row.max;
  // The range counts as one more item after the words. For the display row that makes two: "first
  // or a whole number from 0 to 63".
  const std::size_t items = row.words.size() + (numbers ? 1 : 0);
  for (std::size_t i = 0; i < items; ++i) {
    // Before the last item comes " or ", before those in between a comma. The window row gives
    // "no, fullscreen, yes or a whole number from 1 to 8".
    if (i > 0) text += i + 1 == items ? " or " : ", ";
    if (i < row.words.size()) {
      text += row.words[i];
    } else {
      text += "a whole number from " + std::to_string(row.min) + " to " + std::to_string(row.max);
    }
  }
  return text;
}

// The window row gives "no|fullscreen|yes|1-8". An empty range adds nothing, so the scale row ends
// with its last word.
std::string value_list(const Row& row) {
  std::string text;
  for (const std::string_view word : row.words) {
    if (!text.empty()) text += '|';
    text += word;
  }
  if (row.min <= row.max) {
    if (!text.empty()) text += '|';
    text += std::to_string(row.min) + "-" + std::to_string(row.max);
  }
  return text;
}

}  // namespace platform::settings
