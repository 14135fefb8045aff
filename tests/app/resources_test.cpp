// SPDX-License-Identifier: MIT
// The program's resources as the executable carries them: icon group 128,
// the title strings, the version block, and the templates nothing loads.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/win32/user_hooks.h"
#include "res/resource.h"
#include "resource_reader.h"

namespace shell_test {
namespace {

// Builds the value from the highest byte down, so bytes BD 04 EF FE give 0xFEEF04BD. There is no
// bounds check; each test asserts the size before it reads.
std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
  return v;
}
std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

TEST(ResourcesTest, IconGroupHoldsTwo16ColourImagesThatLoad) {
  const auto group = resource_bytes(RT_GROUP_ICON, MAKEINTRESOURCE(IDR_MAINFRAME));
  // A 6-byte header and one 14-byte entry per image, 34 bytes in all.
  ASSERT_EQ(group.size(), 6u + 2 * 14);
  EXPECT_EQ(Read16(group, 0), 0);
  EXPECT_EQ(Read16(group, 2), 1);
  ASSERT_EQ(Read16(group, 4), 2);
  const int sizes[] = {32, 16};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(sizes[i]);
    const std::size_t entry = 6 + 14 * static_cast<std::size_t>(i);
    const int size = sizes[i];
    EXPECT_EQ(group[entry], size);
    EXPECT_EQ(group[entry + 1], size);
    EXPECT_EQ(group[entry + 2], 16);         // colours
    EXPECT_EQ(Read16(group, entry + 4), 1);  // planes
    EXPECT_EQ(Read16(group, entry + 6), 4);  // bits per pixel
    // The last word of the entry is the id of the image's own RT_ICON resource, and the entry's
    // size field must match that resource's length.
    const auto image = resource_bytes(RT_ICON, MAKEINTRESOURCE(Read16(group, entry + 12)));
    ASSERT_EQ(image.size(), Read32(group, entry + 8));

    // Header, 16 colours, 4-bit rows and 1-bit mask rows padded to 32 bits.
    const std::size_t colourRow = (static_cast<std::size_t>(size) * 4 + 31) / 32 * 4;
    // Rows round up to whole 32-bit units: at size 32 a colour row takes 16 bytes and a mask row
    // 4; at size 16 they take 8 and 4, although 16 mask bits need only 2.
    const std::size_t maskRow = (static_cast<std::size_t>(size) + 31) / 32 * 4;
    const std::size_t colours = 40 + 16 * 4;
    const std::size_t mask = colours + colourRow * static_cast<std::size_t>(size);
    // For size 32 the mask starts at 104 + 16 * 32 = 616 and the image ends at 616 + 4 * 32 = 744.
    // An exact match here keeps the pixel loop inside the data.
    ASSERT_EQ(image.size(), mask + maskRow * static_cast<std::size_t>(size));
    EXPECT_EQ(Read32(image, 0), 40u);
    EXPECT_EQ(Read32(image, 4), static_cast<std::uint32_t>(size));
    // The header's height counts the colour rows and the mask rows together, so it is twice the
    // icon's.
    EXPECT_EQ(Read32(image, 8), static_cast<std::uint32_t>(2 * size));
    EXPECT_EQ(Read16(image, 14), 4);

    // A clear pixel must carry colour 0, or it would tint what lies below.
    int nOpaque = 0;
    int nClear = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::size_t row = static_cast<std::size_t>(y);
        // Mask bits run from the highest down, so x = 10 is bit 5 of byte 1 in its row; a set bit
        // means clear.
        const bool bClear =
            (image[mask + row * maskRow + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
        const std::uint8_t packed =
            image[colours + row * colourRow + static_cast<std::size_t>(x / 2)];
        // Two pixels share a byte, the left one in the high four bits.
        const int index = x % 2 == 0 ? packed >> 4 : packed & 0xF;
        if (bClear) {
          ++nClear;
          EXPECT_EQ(index, 0) << x << "," << y;
        } else {
          ++nOpaque;
        }
      }
    }
    // More than a tenth of the pixels must be of each kind, over 102 of 1024 at size 32, so a
    // wholly clear or wholly opaque image fails.
    EXPECT_GT(nOpaque, size * size / 10);
    EXPECT_GT(nClear, size * size / 10);
  }

  const HICON hIcon = ::LoadIconA(::GetModuleHandleA(NULL), MAKEINTRESOURCE(IDR_MAINFRAME));
  ASSERT_NE(hIcon, nullptr);
  const platform::host::Picture* picture = platform::win32::icon_picture(hIcon);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 32);
  ::DestroyIcon(hIcon);
}

TEST(ResourcesTest, StringsHoldTheTitle) {
  const std::pair<UINT, const char*> strings[] = {
      {AFX_IDS_APP_TITLE, "Quorvel"}, {IDR_MAINFRAME, "Quorvel"}, {AFX_IDS_IDLEMESSAGE, "Ready"}};
  for (const auto& [id, text] : strings) {
    SCOPED_TRACE(id);
    char buffer[64] = {};
    EXPECT_EQ(::LoadStringA(::GetModuleHandleA(NULL), id, buffer, sizeof buffer),
              static_cast<int>(std::strlen(text)));
    EXPECT_STREQ(buffer, text);
  }
}

TEST(ResourcesTest, VersionBlockCarriesTheProgramsVersionAndTexts) {
  const auto bytes = resource_bytes(RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO));
  const VersionTree tree = read_version(bytes);
  ASSERT_TRUE(tree.ok);
  // The root's stated length must cover the whole resource, with no bytes after it.
  EXPECT_EQ(tree.length, bytes.size());
  const VersionNode& root = tree.root;
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  EXPECT_EQ(root.type, 0);
  ASSERT_EQ(root.value.size(), 52u);
  const std::span<const std::uint8_t> fixed(root.value);
  EXPECT_EQ(Read32(fixed, 0), 0xFEEF04BDu);   // signature
  EXPECT_EQ(Read32(fixed, 8), 0x00010000u);   // file version 1.0
  EXPECT_EQ(Read32(fixed, 12), 0x00000001u);  // .0.1
  EXPECT_EQ(Read32(fixed, 16), 0x00010000u);  // product version
  EXPECT_EQ(Read32(fixed, 20), 0x00000001u);
  EXPECT_EQ(Read32(fixed, 28), 0u);           // no flags
  EXPECT_EQ(Read32(fixed, 32), 0x00000004u);  // 32-bit Windows
  EXPECT_EQ(Read32(fixed, 36), 0x00000001u);  // application

  const VersionNode* strings = root.child("StringFileInfo");
  ASSERT_NE(strings, nullptr);
  ASSERT_EQ(strings->children.size(), 1u);
  const VersionNode& table = strings->children[0];
  EXPECT_EQ(table.key, "040904B0");
  std::map<std::string, std::string> texts;
  for (const VersionNode& s : table.children) {
    EXPECT_EQ(s.type, 1);
    texts[s.key] = s.text();
  }
  const std::map<std::string, std::string> expected = {
      {"FileDescription", "Quorvel MFC Application"},
      {"FileVersion", "1, 0, 0, 1"},
      {"InternalName", "Quorvel"},
      {"OriginalFilename", "Quorvel.EXE"},
      {"ProductName", "Quorvel Application"},
      {"ProductVersion", "1, 0, 0, 1"},
  };
  // Comparing whole maps makes a missing or an extra string fail, while the order in the block
  // does not matter.
  EXPECT_EQ(texts, expected);

  const VersionNode* vars = root.child("VarFileInfo");
  ASSERT_NE(vars, nullptr);
  const VersionNode* translation = vars->child("Translation");
  ASSERT_NE(translation, nullptr);
  // As little-endian words these are 0x0409 and 0x04B0, the language and code page that the string
  // table's key spells as 040904B0; the two must agree.
  EXPECT_EQ(translation->value, (std::vector<std::uint8_t>{0x09, 0x04, 0xB0, 0x04}));
}

TEST(ResourcesTest, MenuHasFileAndHelpWithTheLibrarysCommands) {
  const Menu menu = read_menu(resource_bytes(RT_MENU, MAKEINTRESOURCE(IDR_MAINFRAME)));
  ASSERT_TRUE(menu.ok);
  // Items come flat in reading order, each popup followed by its own: two popups with one command
  // apiece give four.
  ASSERT_EQ(menu.items.size(), 4u);
  EXPECT_EQ(menu.items[0].text, "&File");
  EXPECT_EQ(menu.items[1].id, ID_APP_EXIT);
  EXPECT_EQ(menu.items[1].depth, 1);
  EXPECT_EQ(menu.items[2].text, "&Help");
  EXPECT_EQ(menu.items[3].id, ID_APP_ABOUT);
}

TEST(ResourcesTest, AcceleratorsEndWithTheLastEntryMarked) {
  const auto bytes = resource_bytes(RT_ACCELERATOR, MAKEINTRESOURCE(IDR_MAINFRAME));
  ASSERT_EQ(bytes.size() % 8, 0u);
  ASSERT_GE(bytes.size(), 8u);
  // Each entry takes 8 bytes, flags first and the command id at offset 4. Bit 0x80 marks the last
  // entry and must be set there alone.
  for (std::size_t at = 0; at < bytes.size(); at += 8) {
    const bool bLast = at + 8 == bytes.size();
    EXPECT_EQ((Read16(bytes, at) & 0x80) != 0, bLast) << at;
    const std::uint16_t id = Read16(bytes, at + 4);
    EXPECT_TRUE(id == ID_APP_ABOUT || id == ID_APP_EXIT) << id;
  }
}

TEST(ResourcesTest, AboutDialogIsAWellFormedTemplate) {
  const Dialog dialog = read_dialog(resource_bytes(RT_DIALOG, MAKEINTRESOURCE(IDD_ABOUTBOX)));
  ASSERT_TRUE(dialog.ok);
  EXPECT_EQ(dialog.title, "About Quorvel");
  EXPECT_TRUE(dialog.style & WS_POPUP);
  ASSERT_EQ(dialog.items.size(), 4u);
  // The reader fills title_id only for a title given as 0xFFFF and an id, and leaves text empty
  // then.
  EXPECT_EQ(dialog.items[0].title_id, IDR_MAINFRAME);  // the icon
  EXPECT_EQ(dialog.items[3].id, IDOK);
  EXPECT_EQ(dialog.items[3].text, "OK");
}

}  // namespace
}  // namespace shell_test
