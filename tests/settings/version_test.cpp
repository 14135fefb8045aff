// SPDX-License-Identifier: MIT
// --version's number comes from the executable's version block, through
// the resources, and agrees with the package's; a block that is not one
// gives none.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/mfc/entry/program_version.h"  // the entry's own header

namespace {

std::vector<std::uint8_t> VersionBlock() {
  HRSRC found = ::FindResourceA(NULL, MAKEINTRESOURCE(1), RT_VERSION);
  if (found == NULL) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(::LockResource(::LoadResource(NULL, found)));
  return {bytes, bytes + ::SizeofResource(NULL, found)};
}

TEST(ProgramVersionTest, IsThePackagesVersion) {
  EXPECT_EQ(platform::mfc::program_version(), std::optional<std::string>(QV_VERSION));
}

TEST(ProgramVersionTest, ABlockThatIsNotOneGivesNone) {
  const std::vector<std::uint8_t> block = VersionBlock();
  ASSERT_GE(block.size(), 92u);
  ASSERT_EQ(platform::mfc::version_from_block(block), std::optional<std::string>(QV_VERSION));

  // Cut anywhere: its length says more than there is.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{6}, std::size_t{40},
                           std::size_t{91}, block.size() - 1}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(platform::mfc::version_from_block({block.data(), size}), std::nullopt);
  }
  struct Change {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  const Change changes[] = {
      {"its length past its end", 1, 0xFF},
      {"its length short of the fixed part", 0, 0x10},
      {"a value length other than the fixed part's", 2, 51},
      {"another key", 6, 'W'},
      {"a key without its null", 36, 'X'},
      {"another signature", 40, 0xBE},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> changed = block;
    if (c.at == 0) changed[1] = 0;  // a length below 256
    changed[c.at] = c.value;
    EXPECT_EQ(platform::mfc::version_from_block(changed), std::nullopt);
  }
}

}  // namespace
