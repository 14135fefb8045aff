// SPDX-License-Identifier: MIT
// Test pixel memory for fake surfaces.
#pragma once

#include <quorvel.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/gdi_targets.h"

namespace qvtest {

// RGB565 pixel memory with a GDI device context over it, standing in for the
// memory of a surface whose GetDC and Lock a fake answers.
class Pixels565 {
 public:
  Pixels565(int width, int height, std::uint16_t fill)
      : m_width(width),
        m_height(height),
        m_stride(((width * 2 + 3) / 4) * 4),
        m_bytes(static_cast<std::size_t>(m_stride) * height + 4, 0) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) set(x, y, fill);
    m_hdc = platform::gdi::CreateTargetDC(
        qv_test::Rgb565Target(m_bytes.data(), width, height, m_stride));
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

}  // namespace qvtest
