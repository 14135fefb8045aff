// SPDX-License-Identifier: MIT
// What LoadImageA notes for a failed start: the file step's refusal, in
// words that name the file and say what is wrong with it; the resource step,
// which finds nothing in every start, notes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gdi_test_util.h"
#include "platform/startup_failure.h"
#include "tests/support/cleared_startup_note.h"
#include "temp_dir.h"
#include "tests/support/bmp_builder.h"

namespace {

using gdi_test::GdiTest;
using gdi_test::TempDir;
using test_support::BmpBuilder;

constexpr UINT kFromFile = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

class StartupNoteFromLoadImage : public GdiTest {
 protected:
  // A file load by the program's rule; the bitmap, if any, deleted.
  static bool LoadFile(const std::string& path) {
    HANDLE image =
        LoadImageA(nullptr, gdi_test::windows_name(path).c_str(), IMAGE_BITMAP, 0, 0, kFromFile);
    if (image == nullptr) return false;
    DeleteObject(image);
    return true;
  }

  static std::vector<std::uint8_t> Picture() {
    return BmpBuilder{}
        .size(2, 2)
        .bits(24)
        .row(BmpBuilder::bgr24({{1, 2, 3}, {4, 5, 6}}))
        .row(BmpBuilder::bgr24({{7, 8, 9}, {10, 11, 12}}))
        .build();
  }

  qv_test::ClearedStartupNote note_;
  TempDir dir_;
};

TEST_F(StartupNoteFromLoadImage, NamesTheFileAndWhatIsWrongWithIt) {
  const std::filesystem::path d = dir_.path();
  std::vector<std::uint8_t> cut = Picture();
  cut.resize(cut.size() - 3);
  dir_.write("cut.bmp", cut);
  dir_.write("text.bmp", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  std::filesystem::create_directory(d / "folder.bmp");

  const struct {
    const char* name;
    std::string path;
    std::string note;
  } cases[] = {
      {"missing", (d / "background.bmp").string(),
       "background.bmp is missing (" + (d / "background.bmp").string() + ")"},
      {"in a folder that is missing", (d / "gone" / "sprite.bmp").string(),
       "sprite.bmp is missing (" + (d / "gone" / "sprite.bmp").string() + ")"},
      {"truncated", (d / "cut.bmp").string(),
       "cut.bmp was refused: pixel data is truncated (" + (d / "cut.bmp").string() + ")"},
      {"not a BMP", (d / "text.bmp").string(),
       "text.bmp was refused: not a BMP file: the signature is not \"BM\" (" +
           (d / "text.bmp").string() + ")"},
      {"a directory", (d / "folder.bmp").string(),
       "folder.bmp cannot be read: \"" + (d / "folder.bmp").string() + "\" is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::startup::clear_failure();
    EXPECT_FALSE(LoadFile(c.path));
    EXPECT_EQ(platform::startup::noted_failure(), c.note);
  }
}

TEST_F(StartupNoteFromLoadImage, OnlyTheFileStepNotesAndTheFirstReasonStays) {
  // The program's rule looks for a resource of the name first: that step
  // finds nothing in every start and is no reason.
  EXPECT_EQ(LoadImageA(GetModuleHandleA(nullptr), "background.bmp", IMAGE_BITMAP, 0, 0,
                       LR_CREATEDIBSECTION),
            nullptr);
  EXPECT_EQ(platform::startup::noted_failure(), "");

  // A good file notes nothing.
  EXPECT_TRUE(LoadFile(dir_.write("good.bmp", Picture())));
  EXPECT_EQ(platform::startup::noted_failure(), "");

  const std::string first = (dir_.path() / "first.bmp").string();
  EXPECT_FALSE(LoadFile(first));
  EXPECT_FALSE(LoadFile((dir_.path() / "second.bmp").string()));
  EXPECT_TRUE(LoadFile(dir_.write("good.bmp", Picture())));
  EXPECT_EQ(platform::startup::noted_failure(), "first.bmp is missing (" + first + ")");
}

}  // namespace
