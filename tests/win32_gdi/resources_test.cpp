// SPDX-License-Identifier: MIT
// FindResourceA and friends over a resource table of the test's own, and a
// bitmap resource loaded with LoadImageA.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/win32/gdi_target.h"
#include "platform/win32/image_loader.h"
#include "platform/win32/resources.h"
#include "tests/support/bmp_builder.h"

namespace {

const LPCSTR kRcData = MAKEINTRESOURCE(10);
// The table's spans point straight at these arrays, and the lookups are checked against their
// addresses, so they must have static storage.
const std::uint8_t kBlob[] = {1, 2, 3, 4, 5};
const std::uint8_t kText[] = {'h', 'i'};

// A 2 x 1 8-bit picture as a resource holds it: no file header.
const std::vector<std::uint8_t>& packed_dib() {
  // Built on the first call and kept until the program ends. The table below holds spans into this
  // vector, so it must not be rebuilt or resized.
  static const std::vector<std::uint8_t> dib = [] {
    std::vector<std::uint8_t> file = test_support::BmpBuilder{}
                                         .size(2, 1)
                                         .bits(8)
                                         .palette({{255, 0, 0}, {0, 0, 255}})
                                         .row({1, 0})
                                         .build();
    // Drops the 14-byte BITMAPFILEHEADER; a bitmap resource starts at the info header.
    return std::vector<std::uint8_t>(file.begin() + 14, file.end());
  }();
  return dib;
}

}  // namespace

namespace platform::win32 {

// Replaces the empty default table for this test program.
std::span<const Resource> module_resources() {
  // Static because the returned span refers to it. Types and names mix numbers and strings on
  // purpose: the entry named "#300" is looked up below by the integer 300. "Truncated" keeps 30
  // bytes, fewer than the 40 of a BITMAPINFOHEADER.
  static const std::array<Resource, 5> table = {{
      {kRcData, MAKEINTRESOURCE(7), kBlob},
      {RT_STRING, "Greeting", kText},
      {"CUSTOM", "#300", kBlob},
      {RT_BITMAP, MAKEINTRESOURCE(130), packed_dib()},
      {RT_BITMAP, "Truncated", std::span<const std::uint8_t>(packed_dib()).first(30)},
  }};
  return table;
}

}  // namespace platform::win32

namespace {

struct FindCase {
  const char* what;
  HMODULE module;
  LPCSTR name;
  LPCSTR type;
  const std::uint8_t* data;  // null: not found
  // Checked only when data is set.
  DWORD size;
};

TEST(Resources, FoundByIdNumberStringOrNameWhateverTheCase) {
  const HMODULE self = GetModuleHandleA(nullptr);
  // Any value that differs from the executable's own handle will do; it is only compared against,
  // never loaded.
  const HMODULE other = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x10000000));
  // The misses guard the parsing of names. "#65543" is 65536 + 7, so cutting it to 16 bits would
  // wrongly find entry 7. "7" lacks the # that marks a number, "#7x" has a tail after the digits,
  // and "Greet" is only the start of a stored name.
  const FindCase cases[] = {
      {"integer id", self, MAKEINTRESOURCE(7), kRcData, kBlob, 5},
      {"null module is the executable", nullptr, MAKEINTRESOURCE(7), kRcData, kBlob, 5},
      {"id written as #7", self, "#7", kRcData, kBlob, 5},
      {"type written as #10", self, MAKEINTRESOURCE(7), "#10", kBlob, 5},
      {"name", self, "Greeting", RT_STRING, kText, 2},
      {"name in another case", self, "gREETING", RT_STRING, kText, 2},
      {"named type, numbered entry", self, MAKEINTRESOURCE(300), "custom", kBlob, 5},
      {"wrong type", self, MAKEINTRESOURCE(7), RT_STRING, nullptr, 0},
      {"another module", other, MAKEINTRESOURCE(7), kRcData, nullptr, 0},
      {"unknown id", self, MAKEINTRESOURCE(8), kRcData, nullptr, 0},
      {"name is not an id", self, "7", kRcData, nullptr, 0},
      {"#7x is a name", self, "#7x", kRcData, nullptr, 0},
      {"id past 16 bits", self, "#65543", kRcData, nullptr, 0},
      {"prefix of a name", self, "Greet", RT_STRING, nullptr, 0},
      {"no name", self, nullptr, RT_STRING, nullptr, 0},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.what);
    HRSRC found = FindResourceA(c.module, c.name, c.type);
    if (c.data == nullptr) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    HGLOBAL loaded = LoadResource(c.module, found);
    ASSERT_NE(loaded, nullptr);
    // Compares addresses, not contents: the locked pointer must be the table's own data, not a
    // copy.
    EXPECT_EQ(LockResource(loaded), c.data);
    EXPECT_EQ(SizeofResource(c.module, found), c.size);
  }
}

TEST(Resources, HandlesFromElsewhereAreRefused) {
  int local = 0;
  // A valid address that is no entry of the table, so a handle must be recognised as an entry
  // before anything is read through it.
  HRSRC foreign = reinterpret_cast<HRSRC>(&local);
  EXPECT_EQ(LoadResource(nullptr, foreign), nullptr);
  EXPECT_EQ(LockResource(&local), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, foreign), 0u);
  EXPECT_EQ(LockResource(nullptr), nullptr);
  HRSRC real = FindResourceA(nullptr, MAKEINTRESOURCE(7), kRcData);
  ASSERT_NE(real, nullptr);
  // Even a genuine handle is refused when it is paired with a module other than the one it was
  // found in.
  const HMODULE other = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x10000000));
  EXPECT_EQ(LoadResource(other, real), nullptr);
  EXPECT_EQ(SizeofResource(other, real), 0u);
}

TEST(BitmapResource, LoadsWithoutAFileHeaderAndKeepsItsDepth) {
  // Counted before anything is created, so the comparison at the end shows that bitmaps and DCs
  // were all released.
  const platform::gdi::LiveObjects before = platform::gdi::live_objects();
  HANDLE image = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(130), IMAGE_BITMAP, 0, 0,
                            LR_CREATEDIBSECTION);
  ASSERT_NE(image, nullptr) << platform::gdi::last_load_error();
  DIBSECTION ds{};
  // GetObjectA fills a whole DIBSECTION only for a DIB section, so the returned size also proves
  // which kind of bitmap was made.
  ASSERT_EQ(GetObjectA(image, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 2);
  EXPECT_EQ(ds.dsBm.bmHeight, 1);
  EXPECT_EQ(ds.dsBmih.biBitCount, 8);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ stock = SelectObject(dc, image);
  // The row is {1, 0}: pixel 0 uses entry 1, blue, and pixel 1 uses entry 0, red.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  // The old bitmap goes back in first, so that the image is no longer selected when it is deleted.
  SelectObject(dc, stock);
  DeleteDC(dc);
  EXPECT_EQ(DeleteObject(image), TRUE);
  // The same resource by its "#130" name.
  image = LoadImageA(nullptr, "#130", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  EXPECT_NE(image, nullptr);
  DeleteObject(image);
  EXPECT_EQ(platform::gdi::live_objects().total(), before.total());
}

TEST(BitmapResource, CutShortOrMissingGivesNoBitmap) {
  const platform::gdi::LiveObjects before = platform::gdi::live_objects();
  EXPECT_EQ(LoadImageA(nullptr, "Truncated", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
  // The reason must be read before the next load, which may set its own.
  EXPECT_FALSE(platform::gdi::last_load_error().empty());
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCE(131), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION),
            nullptr);
  // An integer id appears in the message in its # form.
  EXPECT_NE(platform::gdi::last_load_error().find("#131"), std::string::npos)
      << platform::gdi::last_load_error();
  // A resource of another type is not a bitmap.
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCE(7), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION),
            nullptr);
  // Three failed loads must leave no half-built bitmap behind.
  EXPECT_EQ(platform::gdi::live_objects().total(), before.total());
}

}  // namespace
