// SPDX-License-Identifier: MIT
#include "display_test_support.h"

#include <stdlib.h>

#include <cstring>
#include <fstream>

#include "tests/support/bmp_builder.h"

namespace qvtest {

// Helpers for the display tests: temporary files and a window that clean up after themselves,
// pictures as a GDI bitmap or as BMP bytes, and a comparison of surface descriptions. Both picture
// makers take the same list of colours, top row first, so a test can use one picture in memory and
// on disk. A helper that can't get what it needs records a test failure and carries on, leaving
// its handle or path empty, and the destructors allow for that.
TempFile::TempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qv_display_XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
  // buffer. If it fails, m_dir stays empty and the destructor removes nothing.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "no temporary folder";
    return;
  }
  // Stored before the file is written, so the folder is removed even if writing fails.
  m_dir = pattern;
  m_path = (m_dir / name).string();
  // The stream is local and closes when the constructor returns, so a test opens the file after
  // its contents have been flushed.
  std::ofstream out(m_path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "could not write " << m_path;
}

TempFile::~TempFile() {
  // The overload with an error code reports failure without throwing, which matters in a
  // destructor.
  std::error_code ignored;
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
}

namespace {
const char kWindowClass[] = "Display Test Window";
}  // namespace

// The class name is fixed, so a second window made while the first is alive would fail to register
// it.
TestWindow::TestWindow() {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kWindowClass;
  if (RegisterClassExA(&wc) == 0) {
    ADD_FAILURE() << "RegisterClassExA failed";
    return;
  }
  m_hWnd = CreateWindowExA(0, kWindowClass, "Display", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                           wc.hInstance, nullptr);
  if (m_hWnd == nullptr) {
    ADD_FAILURE() << "CreateWindowExA failed";
    return;
  }
  ShowWindow(m_hWnd, SW_SHOW);
}

TestWindow::~TestWindow() {
  // The window has to go first, because a class can't be unregistered while a window of it exists.
  if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
  UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
}

HBITMAP MakeDib(int width, int height, const std::vector<COLORREF>& colors) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down, in the same order as the colours.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    ADD_FAILURE() << "CreateDIBSection failed";
    return bitmap;
  }
  auto* out = static_cast<std::uint8_t*>(bits);
  // At 32 bits a row has no padding, so one index runs through the whole picture: in a 4 x 2
  // bitmap, i = 5 is byte 20, pixel (1, 1). The list must not be longer than width times height.
  // Bytes are stored blue, green, red, the reverse of the order in RGB().
  for (std::size_t i = 0; i < colors.size(); ++i) {
    out[i * 4 + 0] = GetBValue(colors[i]);
    out[i * 4 + 1] = GetGValue(colors[i]);
    out[i * 4 + 2] = GetRValue(colors[i]);
    out[i * 4 + 3] = 0;
  }
  return bitmap;
}

// Needs at least width times height colours, since they are read without a bounds check.
std::vector<std::uint8_t> MakeBmp24(int width, int height, const std::vector<COLORREF>& colors) {
  test_support::BmpBuilder builder;
  builder.size(width, height).bits(24);
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < width; ++x) {
      // Widened before multiplying, so the index is computed in std::size_t and not in int.
      const COLORREF c = colors[static_cast<std::size_t>(y) * width + x];
      row.push_back(GetBValue(c));
      row.push_back(GetGValue(c));
      row.push_back(GetRValue(c));
    }
    builder.row(std::move(row));
  }
  return builder.build();
}

::testing::AssertionResult SameDesc(const QVSURFACEDESC2& a, const QVSURFACEDESC2& e) {
  struct Field {
    const char* name;
    std::uint64_t actual;
    std::uint64_t expected;
  };
  auto p = [](const void* ptr) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(ptr));
  };
  // A field missing from this table would differ unnoticed, so the table has to grow with the
  // structure. lPitch goes through a 32-bit unsigned type because a signed value can't be
  // brace-initialised into the wider unsigned field; a pitch of -16 therefore prints as
  // 4294967280.
  const Field fields[] = {
      {"dwSize", a.dwSize, e.dwSize},
      {"dwFlags", a.dwFlags, e.dwFlags},
      {"dwHeight", a.dwHeight, e.dwHeight},
      {"dwWidth", a.dwWidth, e.dwWidth},
      {"lPitch", static_cast<std::uint32_t>(a.lPitch), static_cast<std::uint32_t>(e.lPitch)},
      {"dwBackBufferCount", a.dwBackBufferCount, e.dwBackBufferCount},
      {"dwRefreshRate", a.dwRefreshRate, e.dwRefreshRate},
      {"dwAlphaBitDepth", a.dwAlphaBitDepth, e.dwAlphaBitDepth},
      {"dwReserved", a.dwReserved, e.dwReserved},
      {"lpSurface", p(a.lpSurface), p(e.lpSurface)},
      {"qvckCKDestOverlay.low", a.qvckCKDestOverlay.dwColorSpaceLowValue,
       e.qvckCKDestOverlay.dwColorSpaceLowValue},
      {"qvckCKDestOverlay.high", a.qvckCKDestOverlay.dwColorSpaceHighValue,
       e.qvckCKDestOverlay.dwColorSpaceHighValue},
      {"qvckCKDestBlt.low", a.qvckCKDestBlt.dwColorSpaceLowValue,
       e.qvckCKDestBlt.dwColorSpaceLowValue},
      {"qvckCKDestBlt.high", a.qvckCKDestBlt.dwColorSpaceHighValue,
       e.qvckCKDestBlt.dwColorSpaceHighValue},
      {"qvckCKSrcOverlay.low", a.qvckCKSrcOverlay.dwColorSpaceLowValue,
       e.qvckCKSrcOverlay.dwColorSpaceLowValue},
      {"qvckCKSrcOverlay.high", a.qvckCKSrcOverlay.dwColorSpaceHighValue,
       e.qvckCKSrcOverlay.dwColorSpaceHighValue},
      {"qvckCKSrcBlt.low", a.qvckCKSrcBlt.dwColorSpaceLowValue,
       e.qvckCKSrcBlt.dwColorSpaceLowValue},
      {"qvckCKSrcBlt.high", a.qvckCKSrcBlt.dwColorSpaceHighValue,
       e.qvckCKSrcBlt.dwColorSpaceHighValue},
      {"pf.dwSize", a.qvpfPixelFormat.dwSize, e.qvpfPixelFormat.dwSize},
      {"pf.dwFlags", a.qvpfPixelFormat.dwFlags, e.qvpfPixelFormat.dwFlags},
      {"pf.dwFourCC", a.qvpfPixelFormat.dwFourCC, e.qvpfPixelFormat.dwFourCC},
      {"pf.dwRGBBitCount", a.qvpfPixelFormat.dwRGBBitCount, e.qvpfPixelFormat.dwRGBBitCount},
      {"pf.dwRBitMask", a.qvpfPixelFormat.dwRBitMask, e.qvpfPixelFormat.dwRBitMask},
      {"pf.dwGBitMask", a.qvpfPixelFormat.dwGBitMask, e.qvpfPixelFormat.dwGBitMask},
      {"pf.dwBBitMask", a.qvpfPixelFormat.dwBBitMask, e.qvpfPixelFormat.dwBBitMask},
      {"pf.dwRGBAlphaBitMask", a.qvpfPixelFormat.dwRGBAlphaBitMask,
       e.qvpfPixelFormat.dwRGBAlphaBitMask},
      {"qvsCaps.dwCaps", a.qvsCaps.dwCaps, e.qvsCaps.dwCaps},
      {"qvsCaps.dwCaps2", a.qvsCaps.dwCaps2, e.qvsCaps.dwCaps2},
      {"qvsCaps.dwCaps3", a.qvsCaps.dwCaps3, e.qvsCaps.dwCaps3},
      {"qvsCaps.dwCaps4", a.qvsCaps.dwCaps4, e.qvsCaps.dwCaps4},
      {"dwTextureStage", a.dwTextureStage, e.dwTextureStage},
  };
  bool same = true;
  std::string diff;
  // The loop doesn't stop at the first difference, so a single failure lists them all, for example
  // " dwWidth=0 (want 33)".
  for (const Field& f : fields) {
    if (f.actual != f.expected) {
      same = false;
      diff += std::string(" ") + f.name + "=" + std::to_string(f.actual) + " (want " +
              std::to_string(f.expected) + ")";
    }
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "descriptions differ:" << diff;
}

}  // namespace qvtest
