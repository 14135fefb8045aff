// SPDX-License-Identifier: MIT
// Shared pieces of the display tests: the leak check every test runs, pixel
// memory that a real GDI device context draws into, and BMP files on disk.
#pragma once

#include <gtest/gtest.h>
#include <quorvel.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/quorvel/driver.h"
#include "platform/win32/gdi_target.h"
#include "tests/support/gdi_targets.h"
#include "tests/support/pixels565.h"
#include "tests/support/quorvel_live.h"

namespace qvtest {

// Every GDI and Quorvel object a test's operations make must be gone again
// when it ends. Fixtures release their own objects before calling TearDown.
class LeakCheckedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_gdiAtStart = platform::gdi::live_objects();
    m_qvAtStart = platform::quorvel::live_objects();
  }
  void TearDown() override {
    const platform::gdi::LiveObjects gdi = platform::gdi::live_objects();
    EXPECT_EQ(gdi.bitmaps, m_gdiAtStart.bitmaps);
    EXPECT_EQ(gdi.device_contexts, m_gdiAtStart.device_contexts);
    EXPECT_EQ(gdi.brushes, m_gdiAtStart.brushes);
    qv_test::ExpectSameLiveObjects(platform::quorvel::live_objects(), m_qvAtStart);
  }

 private:
  platform::gdi::LiveObjects m_gdiAtStart;
  platform::quorvel::LiveObjects m_qvAtStart;
};

// RGB565 values of the pure colours, which every conversion maps exactly.
inline constexpr std::uint16_t kRed565 = 0xF800;
inline constexpr std::uint16_t kGreen565 = 0x07E0;
inline constexpr std::uint16_t kBlue565 = 0x001F;
inline constexpr std::uint16_t kWhite565 = 0xFFFF;
inline constexpr std::uint16_t kBlack565 = 0x0000;
inline constexpr std::uint16_t kYellow565 = 0xFFE0;
inline constexpr std::uint16_t kCyan565 = 0x07FF;
inline constexpr std::uint16_t kMagenta565 = 0xF81F;

// A real popup window for exclusive mode, on a class of its own.
class TestWindow {
 public:
  TestWindow();
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND hwnd() const { return m_hWnd; }

 private:
  HWND m_hWnd = nullptr;
};

// A file in a fresh folder of its own, removed with the folder at the end.
class TempFile {
 public:
  TempFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const char* path() const { return m_path.c_str(); }

 private:
  std::filesystem::path m_dir;
  std::string m_path;
};

// A top-down 32-bit DIB section with the given RGB565-exact colours, one
// entry per pixel, top row first. The caller deletes it.
HBITMAP MakeDib(int width, int height, const std::vector<COLORREF>& colors);

// A 24-bit BMP file, top row first.
std::vector<std::uint8_t> MakeBmp24(int width, int height, const std::vector<COLORREF>& colors);

// The name of the executable's one bitmap resource, a 4 x 2 picture of
// these RGB565-exact colours, top row first.
inline constexpr const char* kSharedBitmapName = "shared.bmp";
const std::vector<COLORREF>& SharedNameResourcePicture();

// Every field of two surface descriptions, pointer included.
::testing::AssertionResult SameDesc(const QVSURFACEDESC2& actual, const QVSURFACEDESC2& expected);

}  // namespace qvtest
