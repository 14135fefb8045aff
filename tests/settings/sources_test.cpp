// SPDX-License-Identifier: MIT
// The settings from the command line, the environment and the file: which
// wins, what each form means, and the line each bad one gets.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/sources.h"
#include "platform/settings/table.h"
#include "settings_check.h"

namespace {

using platform::settings::Action;
using platform::settings::Background;
using platform::settings::Scale;
using platform::settings::Settings;

// Feeds made-up sources through read_command_line, which turns the arguments into an action, and
// resolve, which merges that line with the environment and the file's text into settings and
// warnings. Resolve joins the two steps for the settings tests, which compare the whole Settings
// or the warning list with what is expected. The command line tests call read_command_line alone
// and look at its action and error. The file is a string and the environment a map, so no real
// ones are needed; kFile is just the name that the file's warnings begin with.
constexpr const char* kFile = "settings.conf";

// The members stand in the order the cases fill them: arguments, variables, file text. Those left
// out at the end take their defaults, so {{"--window"}} is one argument, no variables and no file
// at all, which is nullopt and not an empty text.
struct Sources {
  std::vector<std::string_view> args = {};
  std::map<std::string, std::string> env = {};
  std::optional<std::string> file = {};
};

// For lines that are meant to run: a refused line, or one asking for help or the version, fails
// the calling test here, with the parser's error in the message.
platform::settings::Resolved Resolve(const Sources& sources) {
  const platform::settings::CommandLine line = platform::settings::read_command_line(sources.args);
  // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_EQ(line.action, Action::Run) << line.error;
  const auto env = [&](std::string_view name) -> std::optional<std::string> {
    const auto found = sources.env.find(std::string(name));
    return found == sources.env.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  return platform::settings::resolve(line, env, sources.file, kFile);
}

// Starts from the default Settings, so a case spells out just the fields that differ, and the
// comparison still covers the others. The parameter is a plain function pointer: a lambda passed
// here cannot capture anything.
Settings With(void (*change)(Settings&)) {
  Settings s;
  change(s);
  return s;
}

// Both expectations are complete: an empty warnings list means that no warning may appear, not
// that warnings are ignored.
struct Case {
  const char* what;
  Sources sources;
  Settings expected;
  std::vector<std::string> warnings;
};

TEST(SettingsSourcesTest, EachSourceAndTheirPrecedence) {
  // Text with control bytes is built with an explicit length, as in std::string("\0x = 1\n", 7),
  // because a plain literal would end at its null byte. A changed literal needs its count changed
  // too.
  const Case cases[] = {
      {"nothing set: the defaults", {}, Settings{}, {}},
      {"the file",
       {{}, {}, "window = 3\nscale = integer\ndisplay = 1\nbackground = rest\n"},
       With([](Settings& s) {
         // One key, two fields: "window = 3" both turns the window on and sets its scale.
         s.window = true;
         s.window_scale = 3;
         s.scale = Scale::Integer;
         s.display = 1;
         s.background = Background::Rest;
       }),
       {}},
      {"the environment over the file",
       {{},
        {{"QUORVEL_SCALE", "sharp"}, {"QUORVEL_WINDOW", "no"}},
        "scale = integer\nwindow = 4\n"},
       With([](Settings& s) { s.scale = Scale::Sharp; }),
       {}},
      {"the command line over the environment and the file",
       {{"--scale=stretch", "--display=2"},
        {{"QUORVEL_SCALE", "sharp"}, {"QUORVEL_DISPLAY", "first"}},
        "scale = integer\ndisplay = 5\n"},
       With([](Settings& s) {
         s.scale = Scale::Stretch;
         // Both lower sources name a display as well, first and 5, so this 2 shows that the
         // command line beats the two of them together.
         s.display = 2;
       }),
       {}},
      {"a source leaves alone what it does not set",
       {{"--background=rest"}, {{"QUORVEL_SCALE", "sharp"}}, "window = 5\n"},
       With([](Settings& s) {
         // The window comes from the file, the scale from the environment and the background from
         // the command line: sources are merged setting by setting, not taken whole.
         s.window = true;
         s.window_scale = 5;
         s.scale = Scale::Sharp;
         s.background = Background::Rest;
       }),
       {}},
      {"--window alone: a window at 2",
       {{"--window"}},
       With([](Settings& s) { s.window = true; }),
       {}},
      {"--window=yes after a scale goes back to 2",
       {{"--window=6", "--window=yes"}},
       With([](Settings& s) { s.window = true; }),
       {}},
      {"--fullscreen after --window: the last wins",
       {{"--window=3", "--fullscreen"}, {{"QUORVEL_WINDOW", "4"}}},
       Settings{},
       {}},
      {"--fullscreen over a window in the file and back",
       {{"--fullscreen", "--window=7"}, {}, "window = yes\n"},
       With([](Settings& s) {
         // The later --window=7 undoes --fullscreen and brings its own scale, in place of the 2
         // that the file's yes stands for.
         s.window = true;
         s.window_scale = 7;
       }),
       {}},
      {"window = fullscreen in the environment over window = 2 in the file",
       {{}, {{"QUORVEL_WINDOW", "fullscreen"}}, "window = 2\n"},
       Settings{},
       {}},
      {"display = first is the default's -1",
       {{}, {{"QUORVEL_DISPLAY", "first"}}, "display = 3\n"},
       Settings{},
       {}},
      {"the widest numbers: window 1 and 8, display 0 and 63",
       {{"--window=1"}, {{"QUORVEL_DISPLAY", "63"}}, "window = 8\ndisplay = 0\n"},
       With([](Settings& s) {
         // The file's 8 and 0 are overridden by the 1 and 63 here, so it is the empty warning list
         // that shows them to be within range.
         s.window = true;
         s.window_scale = 1;
         s.display = 63;
       }),
       {}},
      {"an empty variable counts as unset",
       {{}, {{"QUORVEL_SCALE", ""}}, "scale = integer\n"},
       With([](Settings& s) { s.scale = Scale::Integer; }),
       {}},
      {"a bad variable is left out: the file's value stays, and it is named",
       {{}, {{"QUORVEL_SCALE", "huge"}, {"QUORVEL_BACKGROUND", "rest"}}, "scale = integer\n"},
       With([](Settings& s) {
         // The refused "huge" neither clears the file's value nor stops the variables after it:
         // the background from the environment still counts.
         s.scale = Scale::Integer;
         s.background = Background::Rest;
       }),
       {"QUORVEL_SCALE=huge: expected fit, integer, sharp or stretch; left out"}},
      {"bad numbers in the environment",
       {{}, {{"QUORVEL_WINDOW", "9"}, {"QUORVEL_DISPLAY", "-1"}, {"QUORVEL_BACKGROUND", " rest"}}},
       Settings{},
       {"QUORVEL_WINDOW=9: expected no, fullscreen, yes or a whole number from 1 to 8; left out",
        "QUORVEL_DISPLAY=-1: expected first or a whole number from 0 to 63; left out",
        "QUORVEL_BACKGROUND= rest: expected spin or rest; left out"}},
      {"a bad variable is named even when the command line overrides it",
       {{"--window=2"}, {{"QUORVEL_WINDOW", "+2"}}},
       With([](Settings& s) { s.window = true; }),
       {"QUORVEL_WINDOW=+2: expected no, fullscreen, yes or a whole number from 1 to 8; left out"}},
      {"CRLF lines, comments, blanks and a byte-order mark",
       {{},
        {},
        "\xEF\xBB\xBF# how it looks\r\n\r\n  scale=sharp   # smoothed\r\n\t window =\t4\r\n"
        "#background = rest\r\nbackground = rest"},
       With([](Settings& s) {
         // The scale line ends in a comment and a CR, neither of which may become part of the
         // value. The last line has no newline and has to count all the same.
         s.scale = Scale::Sharp;
         s.window = true;
         s.window_scale = 4;
         s.background = Background::Rest;
       }),
       {}},
      {"bad lines in the file are named by number; the good ones count",
       {{},
        {},
        "scale = huge\n# fine\nsize = 3\nwindow\nwindow = 0\nWindow = 2\ndisplay = 2\n=\n"
        "background = rest rest\n"},
       With([](Settings& s) { s.display = 2; }),
       {"settings.conf:1: scale=huge: expected fit, integer, sharp or stretch; left out",
        "settings.conf:3: unknown setting \"size\" (the settings: window, scale, display, "
        "background); left out",
        "settings.conf:4: \"window\": expected KEY = VALUE; left out",
        "settings.conf:5: window=0: expected no, fullscreen, yes or a whole number from 1 to 8; "
        "left out",
        "settings.conf:6: unknown setting \"Window\" (the settings: window, scale, display, "
        "background); left out",
        "settings.conf:8: unknown setting \"\" (the settings: window, scale, display, "
        "background); left out",
        "settings.conf:9: background=rest rest: expected spin or rest; left out"}},
      {"a bad line keeps what an earlier line set",
       {{}, {}, "scale = integer\nscale = huge\n"},
       With([](Settings& s) { s.scale = Scale::Integer; }),
       {"settings.conf:2: scale=huge: expected fit, integer, sharp or stretch; left out"}},
      {"a line over 1024 bytes is left out whole",
       {{}, {}, "scale = integer" + std::string(1020, ' ') + "\nbackground = rest\n"},
       With([](Settings& s) { s.background = Background::Rest; }),
       {"settings.conf:1: a line longer than 1024 bytes; left out"}},
      {"a line of 1024 bytes and its CR still counts",
       {{}, {}, "scale = integer" + std::string(1024 - 15, ' ') + "\r\n"},
       With([](Settings& s) { s.scale = Scale::Integer; }),
       {}},
      {"what garbage says is quoted fit for a terminal",
       {{}, {}, std::string("scale = \x1b[2J\x01\n", 14) + std::string("\0x = 1\n", 7)},
       Settings{},
       {"settings.conf:1: scale=\\x1B[2J\\x01: expected fit, integer, sharp or stretch; left out",
        "settings.conf:2: unknown setting \"\\x00x\" (the settings: window, scale, display, "
        "background); left out"}},
  };
  // The two long-line cases sit on either side of the limit. "scale = integer" is 15 bytes, so
  // 1020 spaces make 1035, over 1024, and the line is dropped although its value is good. With
  // 1024 - 15 = 1009 spaces it is exactly 1024, and the CR after it is not counted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::settings::Resolved resolved = Resolve(c.sources);
    EXPECT_EQ(resolved.settings, c.expected);
    // Compares order as well as text. The map holds the variables by name, BACKGROUND first, yet
    // the warnings are expected with WINDOW first, so their order cannot come from the map.
    EXPECT_EQ(resolved.warnings, c.warnings);
  }
}

TEST(SettingsSourcesTest, AFileOfGarbageGetsTenLinesAndOneMore) {
  std::string garbage;
  // The length 5 keeps the null byte inside the literal and the 0x80 after it. Each line has a
  // '=', so it has the form of a setting but an unknown key.
  for (int i = 0; i < 500; ++i) garbage += std::string("\x7f\xfe=\x00\x80", 5) + "\n";
  garbage += "scale = stretch\n";
  const platform::settings::Resolved resolved = Resolve({{}, {}, garbage});
  EXPECT_EQ(resolved.settings.scale, Scale::Stretch);
  ASSERT_EQ(resolved.warnings.size(), 11u);
  EXPECT_EQ(resolved.warnings[10], "settings.conf: more bad lines from line 11 on; left out too");
}

TEST(SettingsSourcesTest, EveryRowsDefaultIsTheDefaultSettings) {
  // The defaults as documented give exactly the behaviour without settings:
  // each row set to something else, then to its default, is back to it.
  const std::string others = "window = 5\nscale = stretch\ndisplay = 4\nbackground = rest\n";
  Settings changed;
  changed.window = true;
  changed.window_scale = 5;
  changed.scale = Scale::Stretch;
  changed.display = 4;
  changed.background = Background::Rest;
  // Proves first that the text in others and the hand-made changed describe the same settings, and
  // that they parse; the loop below relies on both.
  ASSERT_EQ(Resolve({{}, {}, others}).settings, changed);
  for (const platform::settings::Row& row : platform::settings::rows()) {
    SCOPED_TRACE(row.key);
    // The row's default is added as one more line of the same file, so it has to win over the
    // earlier line with that key. It also has to be a value the file accepts, hence no warnings.
    const auto reset =
        Resolve({{}, {}, others + std::string(row.key) + " = " + std::string(row.default_value)});
    EXPECT_TRUE(reset.warnings.empty());
    Settings expected = changed;
    const Settings defaults;
    // The window row stands for two fields, and both have to go back: resetting the flag alone
    // would leave the scale at 5.
    if (row.key == "window") {
      expected.window = defaults.window;
      expected.window_scale = defaults.window_scale;
    } else if (row.key == "scale") {
      expected.scale = defaults.scale;
    } else if (row.key == "display") {
      expected.display = defaults.display;
    } else if (row.key == "background") {
      expected.background = defaults.background;
    } else {
      // Reached when the table gains a row. The new setting then needs a value other than its
      // default in others and in changed, and a branch here.
      ADD_FAILURE() << "a row this test does not know";
    }
    EXPECT_EQ(reset.settings, expected);
  }
}

// The error is compared whole, so it holds the full message, with control bytes already in their
// \x form.
struct Refusal {
  std::vector<std::string_view> args;
  const char* error;
};

TEST(SettingsCommandLineTest, ABadArgumentRefusesTheLineWithWhatWasExpected) {
  // Unlike a bad variable or file line, which is left out with a warning, a bad argument refuses
  // the whole command line. Names have to match exactly, so a shortened or upper-case option is
  // unknown. The window value of twenty nines is too big for 64 bits and must be refused, not
  // wrapped into some number in range.
  const Refusal refusals[] = {
      {{"--scale=huge"}, "--scale=huge: expected fit, integer, sharp or stretch"},
      {{"--bogus"}, "--bogus: unknown option"},
      {{"-h"}, "-h: unknown option"},
      {{"--sca=fit"}, "--sca=fit: unknown option"},
      {{"--SCALE=fit"}, "--SCALE=fit: unknown option"},
      {{"fit"}, "fit: the program takes options only"},
      {{"--scale"}, "--scale: needs a value: --scale=fit|integer|sharp|stretch"},
      {{"--scale="}, "--scale=: expected fit, integer, sharp or stretch"},
      {{"--display"}, "--display: needs a value: --display=first|0-63"},
      {{"--window=0"}, "--window=0: expected no, fullscreen, yes or a whole number from 1 to 8"},
      {{"--window=2x"}, "--window=2x: expected no, fullscreen, yes or a whole number from 1 to 8"},
      {{"--window=99999999999999999999"},
       "--window=99999999999999999999: expected no, fullscreen, yes or a whole number from 1 to 8"},
      {{"--display=64"}, "--display=64: expected first or a whole number from 0 to 63"},
      {{"--display=-0"}, "--display=-0: expected first or a whole number from 0 to 63"},
      {{"--background=Rest"}, "--background=Rest: expected spin or rest"},
      {{"--help=yes"}, "--help: takes no value"},
      {{"--version=1"}, "--version: takes no value"},
      {{"--fullscreen=yes"}, "--fullscreen: takes no value"},
      // In order: the first bad argument refuses, whatever comes after it.
      {{"--scale=fit", "--bogus", "--help"}, "--bogus: unknown option"},
      {{"--window=\x1b]0;x\x07"},
       "--window=\\x1B]0;x\\x07: expected no, fullscreen, yes or a whole number from 1 to 8"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.error);
    const platform::settings::CommandLine line = platform::settings::read_command_line(r.args);
    EXPECT_EQ(line.action, Action::Refuse);
    EXPECT_EQ(line.error, r.error);
  }
}

TEST(SettingsCommandLineTest, HelpAndVersionAreAnsweredHelpFirst) {
  // Help wins over the version in whichever order they come, and a valid option before them does
  // not change the answer. An empty command line is a normal run.
  const std::pair<std::vector<std::string_view>, Action> cases[] = {
      {{}, Action::Run},
      {{"--window"}, Action::Run},
      {{"--help"}, Action::Help},
      {{"--version"}, Action::Version},
      {{"--version", "--help"}, Action::Help},
      {{"--scale=sharp", "--version"}, Action::Version},
  };
  for (const auto& [args, action] : cases) {
    // The last argument labels a failure; the empty case is tested for first because back() on an
    // empty vector is undefined.
    EXPECT_EQ(platform::settings::read_command_line(args).action, action)
        << (args.empty() ? "" : args.back());
  }
}

}  // namespace
