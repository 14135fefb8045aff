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

// RGB565 pixel memory with a GDI device context over it, standing in for the
// memory of a surface whose GetDC and Lock a fake answers.
class Pixels565 {
 public:
  Pixels565(int width, int height, std::uint16_t fill)
      : m_width(width), m_height(height), m_stride(((width * 2 + 3) / 4) * 4),
        m_bytes(static_cast<std::size_t>(m_stride) * height + 4, 0) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) set(x, y, fill);
    m_hdc = platform::gdi::CreateTargetDC(qv_test::Rgb565Target(m_bytes.data(), width, height, m_stride));
  }
  ~Pixels565() {
    if (m_hdc != nullptr) DeleteDC(m_hdc);
  }
  Pixels565(const Pixels565&) = delete;
  Pixels565& operator=(const Pixels565&) = delete;

  HDC dc() const { return m_hdc; }
  void* bits() { return m_bytes.data(); }
  int width() const { return m_width; }
  int height() const { return m_height; }

  std::uint16_t at(int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(y) * m_stride + static_cast<std::size_t>(x) * 2;
    return static_cast<std::uint16_t>(m_bytes[i] | (m_bytes[i + 1] << 8));
  }
  void set(int x, int y, std::uint16_t value) {
    const std::size_t i = static_cast<std::size_t>(y) * m_stride + static_cast<std::size_t>(x) * 2;
    m_bytes[i] = static_cast<std::uint8_t>(value);
    m_bytes[i + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  std::vector<std::uint16_t> row(int y) const {
    std::vector<std::uint16_t> out;
    for (int x = 0; x < m_width; ++x) out.push_back(at(x, y));
    return out;
  }

  // What Lock on such a surface reports.
  void describe(QVSURFACEDESC2* desc) {
    desc->dwWidth = static_cast<DWORD>(m_width);
    desc->dwHeight = static_cast<DWORD>(m_height);
    desc->lPitch = m_stride;
    desc->lpSurface = m_bytes.data();
    desc->qvpfPixelFormat.dwFlags = QVPF_RGB;
    desc->qvpfPixelFormat.dwRGBBitCount = 16;
    desc->qvpfPixelFormat.dwRBitMask = 0xF800;
    desc->qvpfPixelFormat.dwGBitMask = 0x07E0;
    desc->qvpfPixelFormat.dwBBitMask = 0x001F;
  }

 private:
  int m_width;
  int m_height;
  int m_stride;
  std::vector<std::uint8_t> m_bytes;  // 4 spare bytes so a word read at any pixel stays inside
  HDC m_hdc = nullptr;
};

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

// Every field of two surface descriptions, pointer included.
::testing::AssertionResult SameDesc(const QVSURFACEDESC2& actual, const QVSURFACEDESC2& expected);

}  // namespace qvtest
