// SPDX-License-Identifier: MIT
// LoadImageA from files: depths kept, scaled loads, refusals.
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gdi_test_util.h"
#include "platform/win32/image_loader.h"
#include "temp_dir.h"
#include "tests/support/bmp_builder.h"

namespace {

using gdi_test::GdiTest;
using gdi_test::TempDir;
using test_support::BmpBuilder;
using test_support::BmpColor;

// Writes small BMP files into a temporary directory, loads them through LoadImageA and checks the
// resulting DIB section: its header, its masks and its pixels as read through a DC. Loaded ties a
// bitmap to a DC for one scope, and the LoadImageFromFile fixture turns file bytes into a load
// call. Failed loads must return null, and the loader's last error text is checked beside many of
// the results. The last test carries a loaded picture on through StretchBlt to a 16-bit surface.
constexpr UINT kFromFile = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

// A loaded bitmap with a DC on it; both go at the end of the scope.
class Loaded {
 public:
  // A null image leaves the DC null too, so a test can build the object first and then assert on
  // bitmap().
  explicit Loaded(HANDLE image) : bitmap_(static_cast<HBITMAP>(image)) {
    if (bitmap_ != nullptr) {
      dc_ = CreateCompatibleDC(nullptr);
      stock_ = SelectObject(dc_, bitmap_);
    }
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  // The order matters: a bitmap still selected into a DC cannot be deleted. The old bitmap goes
  // back first, then the DC goes, and only then must DeleteObject succeed.
  ~Loaded() {
    if (bitmap_ == nullptr) return;
    SelectObject(dc_, stock_);
    DeleteDC(dc_);
    EXPECT_EQ(DeleteObject(bitmap_), TRUE);
  }
  HBITMAP bitmap() const { return bitmap_; }
  // Asking for the full DIBSECTION size brings the info header and the colour masks as well as the
  // BITMAP part.
  DIBSECTION section() const {
    DIBSECTION ds{};
    GetObjectA(bitmap_, sizeof ds, &ds);
    return ds;
  }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
  HDC dc() const { return dc_; }

 private:
  HBITMAP bitmap_;
  HDC dc_ = nullptr;
  HGDIOBJ stock_ = nullptr;
};

class LoadImageFromFile : public GdiTest {
 protected:
  // Writes the bytes under one fixed name and loads that file. A cx or cy of 0 keeps the picture's
  // own size on that axis.
  HANDLE load(const std::vector<std::uint8_t>& file, int cx = 0, int cy = 0) {
    const std::string path = dir_.write("picture.bmp", file);
    return LoadImageA(nullptr, gdi_test::windows_name(path).c_str(), IMAGE_BITMAP, cx, cy,
                      kFromFile);
  }
  TempDir dir_;
};

TEST_F(LoadImageFromFile, TwentyFourBitPictureArrivesPixelForPixel) {
  const std::vector<std::uint8_t> file =
      BmpBuilder{}
          .size(3, 2)
          .bits(24)
          .row(BmpBuilder::bgr24({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}))
          .row(BmpBuilder::bgr24({{1, 2, 3}, {250, 251, 252}, {0, 0, 0}}))
          .build();
  const std::string path = dir_.write("picture.bmp", file);
  const std::string name = gdi_test::windows_name(path);
  // Makes sure the name really has a backslash, so that the load has to map it back to a host
  // path.
  ASSERT_NE(name.find('\\'), std::string::npos);
  Loaded image(LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, kFromFile));
  ASSERT_NE(image.bitmap(), nullptr) << platform::gdi::last_load_error();
  EXPECT_TRUE(platform::gdi::last_load_error().empty());
  const DIBSECTION ds = image.section();
  EXPECT_EQ(ds.dsBm.bmWidth, 3);
  EXPECT_EQ(ds.dsBm.bmHeight, 2);
  EXPECT_EQ(ds.dsBmih.biBitCount, 24);
  EXPECT_EQ(ds.dsBmih.biCompression, BI_RGB);
  // Indexed as [y][x] from the top, the order in which the rows were given to the builder.
  const COLORREF want[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                               {RGB(1, 2, 3), RGB(250, 251, 252), RGB(0, 0, 0)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image.at(x, y), want[y][x]) << x << "," << y;
}

// One 2 x 1 picture and what its DIB section must report; first and second are the pixels at x 0
// and x 1.
struct DepthCase {
  const char* name;
  std::vector<std::uint8_t> file;
  WORD bits;
  DWORD compression;
  // All zero for the palette depths. At 16 and 32 bits the masks are filled in even for BI_RGB,
  // where the file itself carries none.
  std::array<DWORD, 3> bitfields;
  COLORREF first;
  COLORREF second;
};

// Covers the depths where the section may differ from the file. A 2-bit picture becomes 4-bit
// because CreateDIBSection takes no 2-bit sections, and RLE data arrives unpacked as plain 8-bit.
// The RLE bytes 1, 2, 1, 3, 0, 1 mean one pixel of index 2, one of index 3, then the end of the
// bitmap: green and blue. In plain 16-bit, 0x7C00 has all five red bits set and so reads back as
// 255.
std::vector<DepthCase> depth_cases() {
  const std::vector<BmpColor> four = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  return {
      {"1 bit",
       BmpBuilder{}
           .size(2, 1)
           .bits(1)
           .palette({{9, 9, 9}, {200, 100, 50}})
           .row(BmpBuilder::indices(1, {1, 0}))
           .build(),
       1,
       BI_RGB,
       {},
       RGB(200, 100, 50),
       RGB(9, 9, 9)},
      {"2 bits widened to 4",
       BmpBuilder{}.size(2, 1).bits(2).palette(four).row(BmpBuilder::indices(2, {3, 2})).build(),
       4,
       BI_RGB,
       {},
       RGB(0, 0, 255),
       RGB(0, 255, 0)},
      {"4 bits",
       BmpBuilder{}.size(2, 1).bits(4).palette(four).row(BmpBuilder::indices(4, {2, 1})).build(),
       4,
       BI_RGB,
       {},
       RGB(0, 255, 0),
       RGB(255, 0, 0)},
      {"8 bits",
       BmpBuilder{}.size(2, 1).bits(8).palette(four).row({3, 1}).build(),
       8,
       BI_RGB,
       {},
       RGB(0, 0, 255),
       RGB(255, 0, 0)},
      {"8 bits, top-down",
       BmpBuilder{}.size(2, 1).bits(8).top_down().palette(four).row({3, 1}).build(),
       8,
       BI_RGB,
       {},
       RGB(0, 0, 255),
       RGB(255, 0, 0)},
      {"8 bits from RLE",
       BmpBuilder{}
           .size(2, 1)
           .bits(8)
           .compression(test_support::kBiRle8)
           .palette(four)
           .raw_pixels(BmpBuilder::rle({1, 2, 1, 3, 0, 1}))
           .build(),
       8,
       BI_RGB,
       {},
       RGB(0, 255, 0),
       RGB(0, 0, 255)},
      {"16 bits plain",
       BmpBuilder{}.size(2, 1).bits(16).row(BmpBuilder::words16({0x7C00, 0x001F})).build(),
       16,
       BI_RGB,
       {0x7C00, 0x03E0, 0x001F},
       RGB(255, 0, 0),
       RGB(0, 0, 255)},
      {"16 bits 5-6-5",
       BmpBuilder{}
           .size(2, 1)
           .bits(16)
           .compression(test_support::kBiBitfields)
           .masks(0xF800, 0x07E0, 0x001F)
           .row(BmpBuilder::words16({0x07E0, 0xF800}))
           .build(),
       16,
       BI_BITFIELDS,
       {0xF800, 0x07E0, 0x001F},
       RGB(0, 255, 0),
       RGB(255, 0, 0)},
      {"32 bits",
       BmpBuilder{}.size(2, 1).bits(32).row(BmpBuilder::dwords32({0x00102030, 0x00FFFFFF})).build(),
       32,
       BI_RGB,
       {0xFF0000, 0xFF00, 0xFF},
       RGB(0x10, 0x20, 0x30),
       RGB(255, 255, 255)},
  };
}

TEST_F(LoadImageFromFile, KeepsTheFilesOwnDepthAndPalette) {
  for (const DepthCase& c : depth_cases()) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that each bitmap and its DC are gone before the next case loads.
    Loaded image(load(c.file));
    ASSERT_NE(image.bitmap(), nullptr) << platform::gdi::last_load_error();
    const DIBSECTION ds = image.section();
    EXPECT_EQ(ds.dsBmih.biBitCount, c.bits);
    EXPECT_EQ(ds.dsBmih.biCompression, c.compression);
    // A positive height means bottom-up, so the top-down case must not pass its file's negative
    // height on to the section.
    EXPECT_EQ(ds.dsBmih.biHeight, 1) << "loaded pictures are bottom-up";
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ds.dsBitfields[i], c.bitfields[static_cast<std::size_t>(i)]);
    EXPECT_EQ(image.at(0, 0), c.first);
    EXPECT_EQ(image.at(1, 0), c.second);
  }
}

// In the file four indices share a byte, in the section two do. The indices 1, 2, 3, 0, 2 become
// the nibble pairs 12, 30 and 20; the fifth pixel sits in the high nibble and the unused low one
// is zero.
TEST_F(LoadImageFromFile, TwoBitIndicesMoveIntoNibbles) {
  const std::vector<BmpColor> four = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  Loaded image(load(BmpBuilder{}
                        .size(5, 1)
                        .bits(2)
                        .palette(four)
                        .row(BmpBuilder::indices(2, {1, 2, 3, 0, 2}))
                        .build()));
  ASSERT_NE(image.bitmap(), nullptr) << platform::gdi::last_load_error();
  // The pointer leads into the bitmap's own memory, so it holds only while image is alive, though
  // the DIBSECTION it came from is a temporary.
  const auto* bits = static_cast<const std::uint8_t*>(image.section().dsBm.bmBits);
  EXPECT_EQ(bits[0], 0x12);
  EXPECT_EQ(bits[1], 0x30);
  EXPECT_EQ(bits[2], 0x20);
}

// The size asked for, then the size the bitmap must have.
struct ScaleCase {
  int cx;
  int cy;
  int width;
  int height;
};

TEST_F(LoadImageFromFile, ScaledLoadsStretchToTheSizeAskedFor) {
  // 2 x 2: red green / blue white.
  const std::vector<std::uint8_t> file =
      BmpBuilder{}
          .size(2, 2)
          .bits(8)
          .palette({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}})
          .row({0, 1})
          .row({2, 3})
          .build();
  const COLORREF source[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)},
                                 {RGB(0, 0, 255), RGB(255, 255, 255)}};
  // A 0 on one axis does not scale in proportion: 4 x 0 on this 2 x 2 picture gives 4 x 2, not 4 x
  // 4.
  const ScaleCase cases[] = {{0, 0, 2, 2}, {4, 0, 4, 2}, {0, 4, 2, 4},
                             {4, 6, 4, 6}, {1, 1, 1, 1}, {2, 2, 2, 2}};
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << " x " << c.cy);
    Loaded image(load(file, c.cx, c.cy));
    ASSERT_NE(image.bitmap(), nullptr) << platform::gdi::last_load_error();
    const DIBSECTION ds = image.section();
    EXPECT_EQ(ds.dsBm.bmWidth, c.width);
    EXPECT_EQ(ds.dsBm.bmHeight, c.height);
    EXPECT_EQ(ds.dsBmih.biBitCount, 8) << "a scaled picture keeps its depth";
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Nearest neighbour at pixel centres.
        const int sx = (2 * x + 1) * 2 / (2 * c.width);
        // The 2 in the middle is the source height. For a height of 6, y = 2 gives 10 / 12 = 0 and
        // y = 3 gives 14 / 12 = 1, so three rows come from each source row. For 1 x 1 both axes
        // give 2 / 2 = 1, which picks the white pixel at the lower right.
        const int sy = (2 * y + 1) * 2 / (2 * c.height);
        EXPECT_EQ(image.at(x, y), source[sy][sx]) << x << "," << y;
      }
    }
  }
}

// ---------------------------------------------------------------------------
struct RefusalCase {
  const char* name;
  std::string path;  // host path
};

TEST_F(LoadImageFromFile, RefusesWhatIsNoReadablePicture) {
  const std::filesystem::path d = dir_.path();
  const std::vector<std::uint8_t> good = BmpBuilder{}
                                             .size(2, 2)
                                             .bits(24)
                                             .row(BmpBuilder::bgr24({{1, 1, 1}, {2, 2, 2}}))
                                             .row(BmpBuilder::bgr24({{3, 3, 3}, {4, 4, 4}}))
                                             .build();
  std::vector<std::uint8_t> cut = good;
  // A row here is 6 colour bytes padded to 8. Losing 3 bytes takes the padding and one byte of
  // colour, so the pixel data really is short of what the header promises.
  cut.resize(good.size() - 3);
  dir_.write("cut.bmp", cut);
  dir_.write("empty.bmp", {});
  dir_.write("text.bmp", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  std::filesystem::create_directory(d / "folder.bmp");
  // The target need not exist yet when a link is made. The two links point at each other, so
  // following them never ends at a file.
  std::filesystem::create_symlink(d / "loop-b.bmp", d / "loop-a.bmp");
  std::filesystem::create_symlink(d / "loop-a.bmp", d / "loop-b.bmp");
  // A plain blocking open of a pipe for reading waits for a writer, and there is none here, so a
  // loader that did so would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((d / "pipe.bmp").c_str(), 0600), 0);
  // Sparse: takes no disk, but is one byte past the limit.
  const std::string huge = dir_.write("huge.bmp", good);
  // Starts from a good picture, so its size is the only reason left to refuse it.
  std::filesystem::resize_file(huge, platform::gdi::kMaxImageFileBytes + 1);

  const RefusalCase cases[] = {
      {"missing", (d / "missing.bmp").string()}, {"directory", (d / "folder.bmp").string()},
      {"truncated", (d / "cut.bmp").string()},   {"empty", (d / "empty.bmp").string()},
      {"not a BMP", (d / "text.bmp").string()},  {"loop of links", (d / "loop-a.bmp").string()},
      {"named pipe", (d / "pipe.bmp").string()}, {"too large", huge},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        LoadImageA(nullptr, gdi_test::windows_name(c.path).c_str(), IMAGE_BITMAP, 0, 0, kFromFile),
        nullptr);
    EXPECT_FALSE(platform::gdi::last_load_error().empty());
  }
}

TEST_F(LoadImageFromFile, RefusesOtherTypesNamesAndSizes) {
  // The file itself is good, so each refusal below comes from the arguments.
  const std::string path = dir_.write(
      "ok.bmp", BmpBuilder{}.size(1, 1).bits(24).row(BmpBuilder::bgr24({{1, 2, 3}})).build());
  const std::string name = gdi_test::windows_name(path);
  EXPECT_EQ(LoadImageA(nullptr, name.c_str(), IMAGE_ICON, 0, 0, kFromFile), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, nullptr, IMAGE_BITMAP, 0, 0, kFromFile), nullptr);
  // MAKEINTRESOURCE gives a small integer dressed as a pointer. It has to be recognised as such
  // before anything reads it as a file name.
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCE(1), IMAGE_BITMAP, 0, 0, kFromFile), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, -1, 0, kFromFile), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, 0, -1, kFromFile), nullptr);
  // The same file loads, and a success clears the last reason.
  Loaded image(LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, kFromFile));
  EXPECT_NE(image.bitmap(), nullptr);
  EXPECT_TRUE(platform::gdi::last_load_error().empty());
}

TEST_F(LoadImageFromFile, WithoutTheFileFlagTheNameIsAResourceNameOnly) {
  // This executable has no bitmap resources: the first step of the program's
  // loading rule must find nothing even when a file of that name exists.
  const std::string path = dir_.write(
      "res.bmp", BmpBuilder{}.size(1, 1).bits(24).row(BmpBuilder::bgr24({{1, 2, 3}})).build());
  const std::string name = gdi_test::windows_name(path);
  // Without LR_LOADFROMFILE the name is looked up among the module's resources, and the file on
  // disk must not serve as a fallback.
  EXPECT_EQ(
      LoadImageA(GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION),
      nullptr);
  EXPECT_EQ(FindResourceA(GetModuleHandleA(nullptr), name.c_str(), RT_BITMAP), nullptr);
  EXPECT_EQ(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(1), IMAGE_BITMAP, 0, 0,
                       LR_CREATEDIBSECTION),
            nullptr);
}

TEST_F(LoadImageFromFile, LoadedPictureStretchesOverAnRgb565Surface) {
  // The display layer's path: a memory DC on the loaded picture, a target DC
  // on the surface, the whole picture stretched over the whole surface.
  Loaded image(load(BmpBuilder{}
                        .size(2, 1)
                        .bits(24)
                        .row(BmpBuilder::bgr24({{255, 128, 7}, {8, 4, 248}}))
                        .build()));
  ASSERT_NE(image.bitmap(), nullptr) << platform::gdi::last_load_error();
  BITMAP bm{};
  // 24 bytes cover BITMAP up to, but not including, its bits pointer, so bm.bmBits stays null;
  // only the width and height are needed here.
  ASSERT_EQ(GetObjectA(image.bitmap(), 24, &bm), 24);
  gdi_test::Surface surface(4, 2, 16, gdi_test::kRgb565);
  // Declared after the surface, so the DC is destroyed before the memory it draws on.
  gdi_test::TargetDc target(surface.target);
  ASSERT_EQ(
      StretchBlt(target.get(), 0, 0, 4, 2, image.dc(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY),
      TRUE);
  // Each source pixel covers two columns. In 5-6-5, red 255 gives 0xF800, green 128 gives 32 << 5
  // = 0x0400 and blue 7 is cut to 0, together 0xFC00. The second pixel gives 0x0800 + 0x0020 +
  // 0x001F = 0x083F.
  const std::uint16_t want[4] = {0xFC00, 0xFC00, 0x083F, 0x083F};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.word(x, y), want[x]) << x << "," << y;
}

}  // namespace
