// SPDX-License-Identifier: MIT
// Where the settings file is looked for, and how it is read: an absent one
// silently, anything else that cannot be read with a warning, a long one cut
// at its last whole line within the limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "platform/settings/settings_file.h"

namespace {

using platform::settings::kMaxFileBytes;
using platform::settings::read_settings_file;

// Checks two things: the path that settings_file_path works out from a made-up environment, and
// what read_settings_file gives back for real files. The reading tests share a fixture that makes
// a fresh folder under /tmp for each test; write puts files there and records them in made_, and
// TearDown removes what was recorded.
TEST(SettingsFilePathTest, ConfigHomeThenHome) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* path;
  };
  const Case cases[] = {
      {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/ann"}}, "/cfg/quorvel/settings.conf"},
      {{{"XDG_CONFIG_HOME", "/cfg/"}}, "/cfg/quorvel/settings.conf"},
      {{{"HOME", "/home/ann"}}, "/home/ann/.config/quorvel/settings.conf"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/ann/"}},
       "/home/ann/.config/quorvel/settings.conf"},
      // A relative config home is not to be used.
      {{{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/ann"}},
       "/home/ann/.config/quorvel/settings.conf"},
      {{{"HOME", "ann"}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A name missing from the map is unset (nullopt), while one mapped to "" is set but empty; the
    // empty XDG_CONFIG_HOME case needs that difference to show that it too falls back to HOME.
    const auto env = [&](std::string_view name) -> std::optional<std::string> {
      const auto found = c.env.find(std::string(name));
      return found == c.env.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(platform::settings::settings_file_path(env), c.path);
  }
}

class SettingsFileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/qv-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // rmdir takes empty folders only, so the files go first, then the inner folder, then the outer
    // one. Results are ignored because most tests never make the inner folder.
    for (const std::string& path : made_) ::unlink(path.c_str());
    ::rmdir((folder_ + "/a folder").c_str());
    ::rmdir(folder_.c_str());
  }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the path is returned. Binary mode keeps "\r\n" as given.
    std::ofstream(path, std::ios::binary) << text;
    made_.push_back(path);
    return path;
  }
  std::string folder_;
  std::vector<std::string> made_;
};

TEST_F(SettingsFileReadTest, AnAbsentFileIsNoWarning) {
  const auto read = read_settings_file(folder_ + "/settings.conf");
  EXPECT_FALSE(read.text);
  EXPECT_EQ(read.warning, "");
  // Here a parent in the path is a plain file, so the system's error differs from that for a
  // missing name (ENOTDIR, not ENOENT); it still has to count as absent.
  const auto under_a_file = read_settings_file(write("plain", "x") + "/settings.conf");
  EXPECT_FALSE(under_a_file.text);
  EXPECT_EQ(under_a_file.warning, "");
  EXPECT_FALSE(read_settings_file("").text);
}

TEST_F(SettingsFileReadTest, AFileIsReadWhole) {
  const auto read = read_settings_file(write("settings.conf", "scale = sharp\r\n"));
  ASSERT_TRUE(read.text);
  EXPECT_EQ(*read.text, "scale = sharp\r\n");
  EXPECT_EQ(read.warning, "");
}

TEST_F(SettingsFileReadTest, AFolderOrAPipeIsNotReadAndSaysSo) {
  const std::string folder = folder_ + "/a folder";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const auto from_folder = read_settings_file(folder);
  EXPECT_FALSE(from_folder.text);
  EXPECT_EQ(from_folder.warning, folder + ": not a regular file; not read");

  // Nobody writes to it: a blocking open would never return.
  const std::string pipe = folder_ + "/a pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Not made through write, so it is recorded by hand for TearDown to unlink.
  made_.push_back(pipe);
  const auto from_pipe = read_settings_file(pipe);
  EXPECT_FALSE(from_pipe.text);
  EXPECT_EQ(from_pipe.warning, pipe + ": not a regular file; not read");
}

TEST_F(SettingsFileReadTest, ALongFileIsCutAtItsLastWholeLine) {
  const std::string line = "# " + std::string(97, 'x') + "\n";  // 100 bytes
  std::string exact;
  while (exact.size() + line.size() <= kMaxFileBytes) exact += line;
  // 655 lines of 100 bytes make 65500, and 36 '#' without a newline fill the file to exactly
  // 65536.
  exact += std::string(kMaxFileBytes - exact.size(), '#');
  ASSERT_EQ(exact.size(), kMaxFileBytes);

  const auto at_limit = read_settings_file(write("exact.conf", exact));
  ASSERT_TRUE(at_limit.text);
  EXPECT_EQ(*at_limit.text, exact);
  EXPECT_EQ(at_limit.warning, "");

  const std::string path = write("long.conf", exact + "scale = stretch\n");
  const auto cut = read_settings_file(path);
  ASSERT_TRUE(cut.text);
  // The 36 '#' now begin a line that runs past the limit, so they go too and 65500 bytes are left.
  EXPECT_EQ(*cut.text, exact.substr(0, exact.rfind('\n') + 1));
  EXPECT_EQ(cut.warning, path + ": longer than 65536 bytes; only the lines before that are read");
}

}  // namespace
