// SPDX-License-Identifier: MIT
// KERNEL32: the module's handle and path, path mapping, the tick count.
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/auxv.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/headless.h"
#include "platform/win32/kernel_hooks.h"
#include "platform/win32/paths.h"

namespace {

// Exercises the module handle and path calls, the mapping between Windows and host paths, and the
// tick count. The path tests swap in a made-up executable path through an override that outlives a
// single call, so the fixture clears it after each test; otherwise the test of the real path could
// see a leftover name. The tick count test drives a headless host's clock by hand instead of
// waiting.
class ModulePath : public ::testing::Test {
 protected:
  void TearDown() override { platform::win32::set_module_file_name_override(std::nullopt); }
};

struct TruncationCase {
  DWORD size;
  DWORD returned;
  const char* text;  // what the buffer holds up to its terminator
};

// A cut path answers the buffer's size, one that fits its own length.
TEST_F(ModulePath, TruncatesToTheBufferAndAlwaysTerminates) {
  platform::win32::set_module_file_name_override("\\a\\b\\Quorvel");  // 12 characters
  // Size 12 holds 11 characters and the terminator, so the path is cut and the answer is the size,
  // 12. Size 13 holds the whole path and the answer is its length, also 12. The return value alone
  // does not tell the two apart.
  const TruncationCase cases[] = {
      {1, 1, ""},
      {2, 2, "\\"},
      {5, 5, "\\a\\b"},
      {12, 12, "\\a\\b\\Quorve"},
      {13, 12, "\\a\\b\\Quorvel"},
      {MAX_PATH, 12, "\\a\\b\\Quorvel"},
  };
  for (const TruncationCase& c : cases) {
    char buffer[MAX_PATH + 1];
    // The filler makes a stray write visible. The buffer is one byte longer than MAX_PATH so that
    // buffer[c.size] is still inside it in the largest case.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, c.size), c.returned) << c.size;
    EXPECT_STREQ(buffer, c.text) << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer of " << c.size;
  }
}

TEST_F(ModulePath, EmptyBufferGetsNothing) {
  platform::win32::set_module_file_name_override("\\a\\b\\Quorvel");
  char buffer[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 0), 0u);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(GetModuleFileNameA(nullptr, nullptr, 10), 0u);
}

TEST_F(ModulePath, RealPathIsTheExecutableInWindowsStyle) {
  char buffer[4096];
  const DWORD length = GetModuleFileNameA(GetModuleHandleA(nullptr), buffer, sizeof buffer);
  ASSERT_GT(length, 0u);
  const std::string path(buffer, length);
  EXPECT_EQ(path.find('/'), std::string::npos) << path;
  EXPECT_EQ(path[0], '\\');
  // The file the process was started from, as the kernel (or an emulator
  // running the test) handed it over; /proc/self/exe would name the emulator.
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  ASSERT_NE(started, nullptr);
  // Compares the identity of the files, not their spelling, so a relative or linked start path
  // still matches.
  EXPECT_TRUE(std::filesystem::equivalent(platform::win32::to_host_path(path), started))
      << path << " vs " << started;
}

TEST_F(ModulePath, OnlyTheExecutableIsAModule) {
  platform::win32::set_module_file_name_override("\\opt\\game\\Quorvel");
  const HMODULE self = GetModuleHandleA(nullptr);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(GetModuleHandleA("Quorvel"), self);
  // Case is ignored, for the bare file name as well as for the full path, and either slash is
  // accepted.
  EXPECT_EQ(GetModuleHandleA("QUORVEL"), self);
  EXPECT_EQ(GetModuleHandleA("\\opt\\game\\quorvel"), self);
  EXPECT_EQ(GetModuleHandleA("/opt/game/Quorvel"), self);
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"), nullptr);
  // No extension is added or dropped to make a name match.
  EXPECT_EQ(GetModuleHandleA("Quorvel.exe"), nullptr);
  EXPECT_EQ(GetModuleHandleA(""), nullptr);

  char buffer[64];
  // The buffer's address stands for a handle that is not the executable's.
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(buffer), buffer, sizeof buffer), 0u);
}

struct PathCase {
  const char* windows;
  const char* host;
};

TEST(Paths, BackslashesAreTheHostsSlashes) {
  const PathCase cases[] = {
      {"\\a\\b\\background.bmp", "/a/b/background.bmp"},
      {"relative\\sprite.bmp", "relative/sprite.bmp"},
      {"plain.bmp", "plain.bmp"},
      {"\\", "/"},
      {"", ""},
      {"\\a\\\\b\\", "/a//b/"},
  };
  // Each row is checked both ways, so the mapping must be reversible: doubled and trailing
  // separators are kept, not tidied.
  for (const PathCase& c : cases) {
    EXPECT_EQ(platform::win32::to_host_path(c.windows), c.host);
    EXPECT_EQ(platform::win32::to_windows_path(c.host), c.windows);
  }
}

TEST(TickCount, FollowsTheHostClockAndWraps) {
  platform::host::HeadlessHost& host = platform::host::install_headless();
  host.set_time_ms(1234);
  EXPECT_EQ(GetTickCount(), 1234u);
  host.advance_ms(66);
  EXPECT_EQ(GetTickCount(), 1300u);
  // The count is 32 bits wide: 0xFFFFFFFF + 2 is 0x100000001, of which 1 remains.
  host.set_time_ms(0xFFFFFFFFu);
  host.advance_ms(2);
  EXPECT_EQ(GetTickCount(), 1u);
}

}  // namespace
