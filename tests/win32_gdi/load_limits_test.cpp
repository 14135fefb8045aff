// SPDX-License-Identifier: MIT
// LoadImageA under the picture limits: a file at the size limit and a size
// asked for at the pixel limit load; one past either is refused with its
// reason, and nothing is left behind (the fixture counts GDI objects).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gdi_test_util.h"
#include "platform/bmp/limits.h"
#include "platform/win32/image_loader.h"
#include "temp_dir.h"
#include "tests/support/bmp_builder.h"

namespace {

using gdi_test::TempDir;
using test_support::BmpBuilder;

constexpr UINT kFromFile = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

class LoadLimits : public gdi_test::GdiTest {
 protected:
  // Null, or the loaded picture's size; the bitmap is deleted at once.
  std::optional<std::pair<int, int>> load(const std::string& path, int cx, int cy) {
    HANDLE image =
        LoadImageA(nullptr, gdi_test::windows_name(path).c_str(), IMAGE_BITMAP, cx, cy, kFromFile);
    if (image == nullptr) return std::nullopt;
    BITMAP bm{};
    GetObjectA(image, 24, &bm);
    DeleteObject(image);
    return std::pair{static_cast<int>(bm.bmWidth), static_cast<int>(bm.bmHeight)};
  }
  TempDir dir_;
};

const std::vector<std::uint8_t> kSmall =
    BmpBuilder{}.size(2, 1).bits(24).row(BmpBuilder::bgr24({{10, 20, 30}, {40, 50, 60}})).build();

TEST_F(LoadLimits, FileAtTheSizeLimitLoadsOneBytePastIsRefused) {
  // Sparse: the picture, then zeros up to the size; they take no disk.
  const std::string at = dir_.write("at.bmp", kSmall);
  std::filesystem::resize_file(at, platform::gdi::kMaxImageFileBytes);
  const std::string past = dir_.write("past.bmp", kSmall);
  std::filesystem::resize_file(past, platform::gdi::kMaxImageFileBytes + 1);
  static_assert(platform::gdi::kMaxImageFileBytes == platform::bmp::kMaxFileBytes);

  EXPECT_EQ(load(at, 0, 0), (std::pair{2, 1})) << platform::gdi::last_load_error();
  EXPECT_EQ(load(past, 0, 0), std::nullopt);
  EXPECT_EQ(
      platform::gdi::last_load_error(),
      "\"" + past + "\" is larger than " + std::to_string(platform::bmp::kMaxFileBytes) + " bytes");
}

TEST_F(LoadLimits, SizeAskedForIsHeldToThePixelAndSideLimits) {
  const std::string path = dir_.write("small.bmp", kSmall);
  const std::string pixels = std::to_string(platform::bmp::kMaxPixels);
  struct Case {
    int cx, cy;
    const char* refusal;  // null: loads at that size
  };
  const std::string past_pixels =
      "a size of 4096 x 2049 is 8392704 pixels, more than the limit of " + pixels;
  const std::string past_side = "a size of 16385 x 1 exceeds the limit of 16384";
  // 0 on one axis keeps the picture's own size there.
  const std::string own_width = "a size of 2 x 4194305 exceeds the limit of 16384";
  const Case cases[] = {
      {4096, 2048, nullptr},
      {16384, 512, nullptr},
      {4096, 2049, past_pixels.c_str()},
      {16385, 1, past_side.c_str()},
      {0, 4194305, own_width.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cx) + " x " + std::to_string(c.cy));
    const auto loaded = load(path, c.cx, c.cy);
    if (c.refusal == nullptr) {
      EXPECT_EQ(loaded, (std::pair{c.cx, c.cy})) << platform::gdi::last_load_error();
    } else {
      EXPECT_EQ(loaded, std::nullopt);
      EXPECT_EQ(platform::gdi::last_load_error(), c.refusal);
    }
  }
}

TEST_F(LoadLimits, PictureOverThePixelLimitIsRefusedWithTheDecodersReason) {
  // A 120-byte RLE4 file claiming the largest sides: refused before any
  // pixel memory is taken.
  BmpBuilder b;
  b.size(16384, 16384)
      .bits(4)
      .compression(test_support::kBiRle4)
      .palette(std::vector<test_support::BmpColor>(16));
  const std::vector<std::uint8_t> file = b.raw_pixels({0, 1}).build();
  ASSERT_EQ(file.size(), 120u);
  EXPECT_EQ(load(dir_.write("claim.bmp", file), 0, 0), std::nullopt);
  EXPECT_EQ(platform::gdi::last_load_error(),
            "16384 x 16384 is 268435456 pixels, more than the limit of " +
                std::to_string(platform::bmp::kMaxPixels));
}

}  // namespace
