// SPDX-License-Identifier: MIT
// The manual page and the README describe the table of settings: each row's
// option, variable, key, values and default, in the manual's OPTIONS,
// ENVIRONMENT and FILES and in the README's table. A row added to the table
// fails here until both documents describe it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings/table.h"

namespace {

using platform::settings::Row;

// Paths are relative to QV_SOURCE_DIR, which the build has to define. A file that cannot be opened
// is recorded as a failure but gives an empty text, so the caller goes on and its own checks fail
// too.
std::string Read(const std::string& relative) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a replacement that contains the search text is
  // not replaced again. The search text must not be empty, as it would be found at each position.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The manual's text as it reads: fonts gone, its dashes plain.
std::string ManText(std::string text) {
  // After these steps an option written as \fB\-\-key\fR reads --key, the form the tests search
  // for.
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) ReplaceAll(text, font, "");
  ReplaceAll(text, "\\-", "-");
  ReplaceAll(text, "\\(en", "-");
  ReplaceAll(text, "\\(mu", "x");
  ReplaceAll(text, "\\&", "");
  return text;
}

// The lines of one .SH section, without its heading.
std::vector<std::string> ManSection(const std::string& man, const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(man);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH ")) {
      // The whole line must match, so the heading has to be written without quotes. Any other
      // heading ends the section, and a name that does not occur gives an empty list.
      inside = line == ".SH " + name;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  return lines;
}

struct Item {
  std::string tag;
  std::string body;
};

// The section's .TP items: the tag line, and the text up to the next item.
std::vector<Item> Items(const std::vector<std::string>& section) {
  std::vector<Item> items;
  for (std::size_t i = 0; i < section.size(); ++i) {
    // A .TP on the section's last line has no tag to follow it and does not start an item.
    if (section[i] == ".TP" && i + 1 < section.size()) {
      // Moves past the tag line as well, so that it does not become part of the body. The lines
      // ".TP", "--key N", "Text" give the tag "--key N" and the body "Text" with its newline.
      items.push_back({section[++i], ""});
    } else if (!items.empty()) {
      // Lines before the first .TP belong to no item and are dropped. The newline keeps the last
      // word of one line apart from the first of the next.
      items.back().body += section[i] + "\n";
    }
  }
  return items;
}

// Words of a text: letters, digits, '_' and '-' together.
std::vector<std::string> Words(const std::string& text) {
  // Starts with one empty word to append to. A new one is opened only when the last has letters,
  // so a run of separators counts once. "--key=1-8." gives "--key", "1-8" and an empty word at the
  // end.
  std::vector<std::string> words(1);
  for (const char c : text) {
    // The cast matters for bytes above 127: isalnum is undefined for negative values, and char may
    // be signed.
    const bool part = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    if (part) {
      words.back() += c;
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  return words;
}

// Compares whole words, so "--key" is not found in "--keys", nor "1" in "1-8". An empty word can
// match the empty one that Words may leave, so the tests check that an alias is not empty before
// they ask for it.
bool HasWord(const std::string& text, std::string_view word) {
  for (const std::string& w : Words(text))
    if (w == word) return true;
  return false;
}

// Every value a row takes, as the documents write them: words, and "1-8".
std::vector<std::string> Values(const Row& row) {
  std::vector<std::string> values(row.words.begin(), row.words.end());
  // A row with min above max has no range of numbers. The range is one word for HasWord, because
  // Words keeps '-' inside a word.
  if (row.min <= row.max) values.push_back(std::to_string(row.min) + "-" + std::to_string(row.max));
  return values;
}

class DocsTest : public ::testing::Test {
 protected:
  std::string man_ = ManText(Read("packaging/linux/quorvel.1"));
};

TEST_F(DocsTest, ManualOptionsDescribeEveryRow) {
  const std::vector<Item> options = Items(ManSection(man_, "OPTIONS"));
  for (const Row& row : platform::settings::rows()) {
    SCOPED_TRACE(row.key);
    const Item* item = nullptr;
    // The pointer leads into options, which must stay unchanged while it is used. If two tags name
    // the option, the later one is taken.
    for (const Item& i : options)
      if (HasWord(i.tag, "--" + std::string(row.key))) item = &i;
    // Ends the test at the first row without an item, since the checks below go through the
    // pointer.
    ASSERT_NE(item, nullptr) << "no .TP item for --" << row.key << " in OPTIONS";
    for (const std::string& value : Values(row)) {
      EXPECT_TRUE(HasWord(item->tag + item->body, value)) << value;
    }
    // The full stop belongs to the search: without it a default of 1 would also be found in
    // "Default: 10.". The sentence has to stand on one line of the manual, because the body keeps
    // its line breaks.
    EXPECT_NE(item->body.find("Default: " + std::string(row.default_value) + "."),
              std::string::npos);
    if (!row.alias.empty()) {
      EXPECT_TRUE(HasWord(item->tag, std::string(row.alias)));
    }
  }
  // These two are looked for by name, apart from the table's rows, and only in the tags.
  for (const char* option : {"--help", "--version"}) {
    bool found = false;
    for (const Item& i : options) found = found || HasWord(i.tag, option);
    EXPECT_TRUE(found) << option;
  }
}

TEST_F(DocsTest, ManualEnvironmentAndFilesDescribeEveryRow) {
  const std::vector<Item> environment = Items(ManSection(man_, "ENVIRONMENT"));
  // The return type is spelled out because one return gives a pointer and the other nullptr, which
  // would not deduce to one type.
  const auto described = [&](std::string_view name) -> const Item* {
    for (const Item& i : environment)
      if (HasWord(i.tag, name)) return &i;
    return nullptr;
  };
  std::string files;
  for (const std::string& line : ManSection(man_, "FILES")) files += line + "\n";
  EXPECT_NE(files.find("$XDG_CONFIG_HOME/quorvel/settings.conf"), std::string::npos);
  EXPECT_NE(files.find("~/.config/quorvel/settings.conf"), std::string::npos);
  for (const Row& row : platform::settings::rows()) {
    SCOPED_TRACE(row.key);
    const Item* item = described(row.variable);
    ASSERT_NE(item, nullptr) << row.variable << " not in ENVIRONMENT";
    // The variable's text must lead the reader to the option of the same row.
    EXPECT_TRUE(HasWord(item->body, "--" + std::string(row.key)));
    EXPECT_NE(files.find(std::string(row.key) + " = "), std::string::npos) << "no key in FILES";
  }
  // For these variables an entry of their own is enough; their text is not checked.
  for (const auto& other : platform::settings::other_variables()) {
    EXPECT_NE(described(other.name), nullptr) << other.name;
  }
}

TEST_F(DocsTest, ManualSeeAlsoNamesWhatIsInstalled) {
  std::string see_also;
  for (const std::string& line : ManSection(man_, "SEE ALSO")) see_also += line + "\n";
  EXPECT_EQ(see_also.find("README"), std::string::npos);
  // Also guards the check before it: if the section were missing, the text would be empty and the
  // search for README would pass for nothing.
  EXPECT_NE(see_also.find("/usr/share/doc/quorvel/"), std::string::npos);
}

TEST_F(DocsTest, ManualDateIsTheChangelogsNewest) {
  const std::string changelog = Read("packaging/linux/changelog");
  // " -- Name <address>  Fri, 18 Dec 2026 18:00:00 +0000": two spaces before the day
  const std::size_t sign = changelog.find("\n -- ");
  ASSERT_NE(sign, std::string::npos);
  const std::string line = changelog.substr(sign + 1, changelog.find('\n', sign + 1) - sign - 1);
  // The search starts at the two spaces, so a comma in the name before them is not taken for the
  // one after the weekday.
  const std::size_t comma = line.find(", ", line.find("  "));
  ASSERT_NE(comma, std::string::npos) << line;
  // Skips the comma and its space. The stream then begins with the day, and the time after the
  // year is left unread.
  std::istringstream date(line.substr(comma + 2));
  int day = 0;
  int year = 0;
  std::string month;
  date >> day >> month >> year;
  // The position gives the number: Dec is found at 33, and 33 / 3 + 1 = 12. The test for a
  // multiple of 3 refuses matches across two names, such as "anF" at 1.
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const std::size_t at = months.find(month);
  ASSERT_TRUE(month.size() == 3 && at != std::string::npos && at % 3 == 0) << line;
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, static_cast<int>(at / 3 + 1), day);
  // The manual's dashes were made plain in man_, so the date is found whether or not they are
  // escaped there.
  EXPECT_NE(man_.find(".TH QUORVEL 1 \"" + std::string(iso) + "\""), std::string::npos) << iso;
}

// The README's "Settings" section, up to the next section of its level.
std::string ReadmeSettings() {
  const std::string readme = Read("README.md");
  // The newlines on both sides make the heading a whole line, so a longer heading that begins the
  // same way is not taken.
  const std::size_t start = readme.find("\n## Settings\n");
  if (start == std::string::npos) return {};
  // Starting one further on keeps the search from finding this section's own heading. A "### "
  // heading does not end the section, since a space must follow the two signs.
  const std::size_t end = readme.find("\n## ", start + 1);
  std::string section =
      readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Backquotes have to go because two of the table's cells are compared whole with the row's
  // variable and default.
  ReplaceAll(section, "`", "");
  ReplaceAll(section, "\u2013", "-");  // en dash
  return section;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream in(line);
  // The text before the first bar is a cell too, so "| a | b |" gives "", "a", "b" and the table's
  // columns count from 1. Nothing follows the last bar, so it adds no cell.
  for (std::string cell; std::getline(in, cell, '|');) {
    const std::size_t first = cell.find_first_not_of(' ');
    const std::size_t last = cell.find_last_not_of(' ');
    // A cell of spaces only becomes an empty one; first has no valid position then and must not
    // reach substr.
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

TEST(ReadmeDocsTest, SettingsTableHasARowForEveryRow) {
  const std::string section = ReadmeSettings();
  ASSERT_FALSE(section.empty()) << "no \"## Settings\" in README.md";
  // | key | command line | environment | values | default | what it does |
  for (const Row& row : platform::settings::rows()) {
    SCOPED_TRACE(row.key);
    std::vector<std::string> cells;
    std::istringstream in(section);
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> c = Cells(line);
      // Six columns and the empty cell in front make seven, which the indexes up to 5 below rely
      // on. The key must fill its cell exactly.
      if (line.starts_with("|") && c.size() >= 7 && c[1] == row.key) cells = c;
    }
    ASSERT_FALSE(cells.empty()) << "no table line for " << row.key;
    EXPECT_TRUE(HasWord(cells[2], "--" + std::string(row.key)));
    if (!row.alias.empty()) {
      EXPECT_TRUE(HasWord(cells[2], std::string(row.alias)));
    }
    // The variable and the default must be the whole cell, while options and values are looked for
    // as words, so those cells may hold more text.
    EXPECT_EQ(cells[3], row.variable);
    for (const std::string& value : Values(row)) {
      EXPECT_TRUE(HasWord(cells[4], value)) << value;
    }
    EXPECT_EQ(cells[5], row.default_value);
  }
  for (const auto& other : platform::settings::other_variables()) {
    // Looked for in the whole section, so a mention outside the table is enough.
    EXPECT_TRUE(HasWord(section, std::string(other.name))) << other.name;
  }
  EXPECT_NE(section.find("$XDG_CONFIG_HOME/quorvel/settings.conf"), std::string::npos);
}

}  // namespace
