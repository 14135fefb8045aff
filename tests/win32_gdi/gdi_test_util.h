// SPDX-License-Identifier: MIT
// Small owners and builders for the GDI tests: DIB sections from a format,
// memory DCs, target surfaces, and a fixture that proves nothing leaked.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/win32/gdi_target.h"

namespace gdi_test {

struct Format {
  std::uint16_t bits = 24;
  std::uint32_t compression = BI_RGB;
  std::array<std::uint32_t, 3> masks{};
  std::vector<RGBQUAD> palette;
};

inline RGBQUAD quad(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return RGBQUAD{b, g, r, 0}; }

// BITMAPINFO with room for masks and a full colour table.
struct Info {
  alignas(4) std::array<std::uint8_t, sizeof(BITMAPINFOHEADER) + 12 + 256 * 4> bytes{};
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
  BITMAPINFOHEADER& header() { return get()->bmiHeader; }
};

inline Info info_for(std::int32_t width, std::int32_t height, const Format& f) {
  Info info;
  BITMAPINFOHEADER& h = info.header();
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = f.bits;
  h.biCompression = f.compression;
  h.biClrUsed = static_cast<DWORD>(f.palette.size());
  std::size_t at = sizeof(BITMAPINFOHEADER);
  if (f.compression == BI_BITFIELDS) {
    std::memcpy(info.bytes.data() + at, f.masks.data(), 12);
    at += 12;
  }
  if (!f.palette.empty()) {
    std::memcpy(info.bytes.data() + at, f.palette.data(), f.palette.size() * sizeof(RGBQUAD));
  }
  return info;
}

// A DIB section, deleted at the end of the scope.
class Dib {
 public:
  Dib(std::int32_t width, std::int32_t height, const Format& f) {
    Info info = info_for(width, height, f);
    void* bits = nullptr;
    handle_ = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint8_t*>(bits);
    stride_ = ((static_cast<std::size_t>(width) * f.bits + 31) / 32) * 4;
    rows_ = height < 0 ? -height : height;
    top_down_ = height < 0;
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;
  ~Dib() {
    if (handle_ != nullptr) {
      EXPECT_EQ(DeleteObject(handle_), TRUE);
    }
  }
  HBITMAP get() const { return handle_; }
  std::uint8_t* bits() const { return bits_; }
  std::size_t stride() const { return stride_; }
  // The bytes of row y counted from the top, whatever the memory order.
  std::uint8_t* row(int y) const {
    const int memory_row = top_down_ ? y : rows_ - 1 - y;
    return bits_ + stride_ * static_cast<std::size_t>(memory_row);
  }

 private:
  HBITMAP handle_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  std::size_t stride_ = 0;
  int rows_ = 0;
  bool top_down_ = false;
};

// A memory DC with a bitmap selected; the stock bitmap goes back before the
// DC is deleted, as careful Win32 code does.
class MemoryDc {
 public:
  explicit MemoryDc(HBITMAP bitmap = nullptr) : dc_(CreateCompatibleDC(nullptr)) {
    if (bitmap != nullptr) previous_ = SelectObject(dc_, bitmap);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  ~MemoryDc() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    EXPECT_EQ(DeleteDC(dc_), TRUE);
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

// Pixel memory GDI does not own, as the display device hands out.
struct Surface {
  Surface(int width, int height, std::uint16_t bits, std::array<std::uint32_t, 3> masks = {},
          std::vector<RGBQUAD> palette = {})
      : colours(std::move(palette)) {
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    memory.assign(stride * static_cast<std::size_t>(height), 0);
    target.top_row = memory.data();
    target.stride = static_cast<std::ptrdiff_t>(stride);
    target.width = width;
    target.height = height;
    target.bit_count = bits;
    target.red_mask = masks[0];
    target.green_mask = masks[1];
    target.blue_mask = masks[2];
    target.palette = colours.empty() ? nullptr : colours.data();
    target.palette_size = static_cast<std::uint32_t>(colours.size());
  }
  std::uint8_t* row(int y) { return memory.data() + static_cast<std::size_t>(target.stride) * y; }
  std::uint16_t word(int x, int y) {
    std::uint16_t v;
    std::memcpy(&v, row(y) + 2 * x, 2);
    return v;
  }
  // Every 16-bit pixel, rows top first.
  std::vector<std::uint16_t> words() {
    std::vector<std::uint16_t> out;
    for (int y = 0; y < target.height; ++y)
      for (int x = 0; x < target.width; ++x) out.push_back(word(x, y));
    return out;
  }
  std::uint32_t dword(int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, row(y) + 4 * x, 4);
    return v;
  }
  void fill_words(std::uint16_t value) {
    for (int y = 0; y < target.height; ++y)
      for (int x = 0; x < target.width; ++x) std::memcpy(row(y) + 2 * x, &value, 2);
  }

  std::vector<RGBQUAD> colours;
  std::vector<std::uint8_t> memory;
  platform::gdi::Target target;
};

inline constexpr std::array<std::uint32_t, 3> kRgb565 = {0xF800, 0x07E0, 0x001F};
inline constexpr std::array<std::uint32_t, 3> kXrgb8888 = {0xFF0000, 0x00FF00, 0x0000FF};

// A target DC, deleted at the end of the scope.
class TargetDc {
 public:
  explicit TargetDc(const platform::gdi::Target& target)
      : dc_(platform::gdi::CreateTargetDC(target)) {}
  TargetDc(const TargetDc&) = delete;
  TargetDc& operator=(const TargetDc&) = delete;
  ~TargetDc() {
    if (dc_ != nullptr) {
      EXPECT_EQ(DeleteDC(dc_), TRUE);
    }
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// Every test ends with as many live GDI objects as it started with.
class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override { before_ = platform::gdi::live_objects(); }
  void TearDown() override {
    const platform::gdi::LiveObjects after = platform::gdi::live_objects();
    EXPECT_EQ(after.bitmaps, before_.bitmaps) << "bitmaps leaked";
    EXPECT_EQ(after.device_contexts, before_.device_contexts) << "device contexts leaked";
    EXPECT_EQ(after.brushes, before_.brushes) << "brushes leaked";
  }

 private:
  platform::gdi::LiveObjects before_;
};

// The 565 word a colour truncates to, written out independently of GDI.
constexpr std::uint16_t rgb565(int r, int g, int b) {
  return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace gdi_test
