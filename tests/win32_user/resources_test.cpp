// SPDX-License-Identifier: MIT
// LoadStringA and LoadIconA over this binary's resource table.
#include <cstring>
#include <string>

#include "test_resources.h"
#include "user_fixture.h"

namespace user_test {
namespace {

using ResourceTest = UserTest;

// The tests load strings, icons and cursors by id through the Win32 calls and compare them with
// the table that module_resources in test_resources.cpp builds. String cases run from a table of
// id, buffer size and expected text. Icons are checked down to single pixels through icon_picture,
// and then through the host window that receives the class icon. Damaged and absent entries sit in
// the same table, so failures take the same lookup path as successes.
struct StringCase {
  unsigned id;
  int size;
  const char* text;
};

// The size includes the terminator: 13 holds all of "Hello, world", 12 cuts it to eleven
// characters. A string lives in block id / 16 + 1 at slot id % 16, so 131 is slot 3 of block 9,
// while 144 needs block 10, which is not in the table.
const StringCase kStringCases[] = {
    {kHelloString, 1, ""},
    {kHelloString, 2, "H"},
    {kHelloString, 5, "Hell"},
    {kHelloString, 12, "Hello, worl"},
    {kHelloString, 13, "Hello, world"},
    {kHelloString, 100, "Hello, world"},
    {kHelloString + 3, 100, "x"},
    {57344, 100, "Application"},
    // One '?' per character outside ASCII, a surrogate pair being one.
    {kAccentString, 100, "Caf? ?!"},
    {kAccentString, 5, "Caf?"},
    {kEmptyString, 100, ""},
    {kHelloString + 2, 100, ""},
    {kHelloString + 16, 100, ""},  // no such block
    {kDamagedBlockString - 1, 100, ""},
    {kDamagedBlockString, 100, ""},
};

TEST_F(ResourceTest, LoadStringCopiesWhatFitsAndCountsIt) {
  for (const StringCase& c : kStringCases) {
    SCOPED_TRACE(testing::Message() << c.id << " into " << c.size);
    char buffer[100];
    // The filler makes a write past the terminator visible.
    std::memset(buffer, 'z', sizeof buffer);
    // The result counts the characters copied, without the terminator.
    EXPECT_EQ(LoadStringA(test_instance(), c.id, buffer, c.size),
              static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[std::strlen(c.text) + 1], 'z');  // nothing written past the terminator
  }
}

TEST_F(ResourceTest, LoadStringWithNoRoomWritesNothing) {
  char buffer[4] = {'a', 'b', 'c', 'd'};
  // A size of zero or less leaves no room even for a terminator, so the buffer must stay as it
  // was.
  EXPECT_EQ(LoadStringA(test_instance(), kHelloString, buffer, 0), 0);
  EXPECT_EQ(LoadStringA(test_instance(), kHelloString, buffer, -3), 0);
  EXPECT_EQ(buffer[0], 'a');
  EXPECT_EQ(LoadStringA(test_instance(), kHelloString, nullptr, 10), 0);
  // Another module has none of this executable's strings.
  EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(0x7000), kHelloString, buffer, 4), 0);
  // With room available, a failed lookup still ends the buffer, so the earlier 'a' is gone.
  EXPECT_EQ(buffer[0], '\0');
}

// The group lists a 16x16 image first and a 32x32 one second, so taking simply the first entry
// would fail the size check.
TEST_F(ResourceTest, LoadIconTakesThe32PixelImageOfTheGroup) {
  const HICON icon = LoadIconA(test_instance(), MAKEINTRESOURCE(kIcon));
  ASSERT_NE(icon, nullptr);
  const platform::host::Picture* picture = platform::win32::icon_picture(icon);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->width, 32);
  ASSERT_EQ(picture->height, 32);
  // The picture is stored top row first, although the image resource holds its rows bottom first.
  auto at = [&](int x, int y) { return picture->argb[static_cast<std::size_t>(y * 32 + x)]; };
  EXPECT_EQ(at(10, 0), 0xFFFF0000u);  // top row first: red
  EXPECT_EQ(at(31, 15), 0xFFFF0000u);
  EXPECT_EQ(at(10, 16), 0xFF00FF00u);  // then green
  EXPECT_EQ(at(31, 31), 0xFF00FF00u);
  // Column 3 is the last one the mask covers, and its alpha must be 0 in the top and the bottom
  // row.
  EXPECT_EQ(at(3, 0) >> 24, 0u);  // the mask's see-through columns
  EXPECT_EQ(at(3, 31) >> 24, 0u);

  // Each load is a handle of its own, freed once.
  const HICON again = LoadIconA(test_instance(), MAKEINTRESOURCE(kIcon));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, icon);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_EQ(platform::win32::icon_picture(icon), nullptr);
  EXPECT_NE(platform::win32::icon_picture(again), nullptr);
}

// In order: no such group, a group naming image 9 that the table does not hold, a group whose
// image is cut off after its header, and no name at all.
TEST_F(ResourceTest, LoadIconFailsCleanlyWithoutAUsableImage) {
  EXPECT_EQ(LoadIconA(test_instance(), MAKEINTRESOURCE(999)), nullptr);
  EXPECT_EQ(LoadIconA(test_instance(), MAKEINTRESOURCE(kIconMissingImage)), nullptr);
  EXPECT_EQ(LoadIconA(test_instance(), MAKEINTRESOURCE(kIconBrokenImage)), nullptr);
  EXPECT_EQ(LoadIconA(test_instance(), nullptr), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCE(kIcon)), nullptr);  // not a system icon
}

TEST_F(ResourceTest, SystemIconIsSharedAndNotDestroyed) {
  const HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), icon);
  // The handle is shared by all who load it, so destroying it is refused and the picture stays
  // available.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_NE(platform::win32::icon_picture(icon), nullptr);
}

TEST_F(ResourceTest, TheClassIconGoesToTheHostWindow) {
  WNDCLASSEXA wc = class_record();
  // The icon belongs to the class, so it is set before registration and windows created afterwards
  // pass it on.
  wc.hIcon = LoadIconA(test_instance(), MAKEINTRESOURCE(kIcon));
  ASSERT_NE(RegisterClassExA(&wc), 0);
  WNDCLASSEXA bare = class_record("No Icon");
  ASSERT_NE(RegisterClassExA(&bare), 0);
  const HWND with_icon = create();
  const HWND without = create(WS_POPUP, 4, 4, nullptr, 0, 0, "No Icon");
  const auto* host_with = host_window(with_icon);
  const auto* host_without = host_window(without);
  ASSERT_NE(host_with, nullptr);
  ASSERT_NE(host_without, nullptr);
  EXPECT_TRUE(host_with->has_icon);
  EXPECT_FALSE(host_without->has_icon);
}

// The table holds only the cursor group, not the image it names, so finding the group is enough
// for a handle.
TEST_F(ResourceTest, CursorsOfTheExecutableAreFoundByName) {
  const HCURSOR cursor = LoadCursorA(test_instance(), MAKEINTRESOURCE(kCursor));
  EXPECT_NE(cursor, nullptr);
  EXPECT_NE(cursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursorA(test_instance(), MAKEINTRESOURCE(kCursor + 1)), nullptr);
}

}  // namespace
}  // namespace user_test
