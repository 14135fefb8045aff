// SPDX-License-Identifier: MIT
// A software device on a fresh headless host, helpers that make surfaces and
// reach their pixels, and a check that every object was released.
#pragma once

#include <gtest/gtest.h>
#include <quorvel.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/host/headless.h"
#include "platform/quorvel/driver.h"
#include "platform/quorvel/window_bridge.h"
#include "platform/win32/user_hooks.h"
#include "tests/support/quorvel_live.h"

namespace qvtest {

// Two live popup windows on the current host, made afresh for each test:
// exclusive mode needs a real top-level window.
inline HWND& TestWindowSlot(int index) {
  static HWND windows[2] = {};
  return windows[index];
}
inline HWND TestWindow() { return TestWindowSlot(0); }
inline HWND SecondTestWindow() { return TestWindowSlot(1); }

inline void MakeTestWindows() {
  constexpr const char* kClass = "QuorvelDeviceTest";
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClass;
  ASSERT_NE(RegisterClassExA(&wc), 0);
  for (int i = 0; i < 2; ++i) {
    TestWindowSlot(i) = CreateWindowExA(0, kClass, "Device", WS_POPUP, 0, 0, 640, 480, nullptr,
                                        nullptr, wc.hInstance, nullptr);
    ASSERT_NE(TestWindowSlot(i), nullptr);
  }
}

inline QVSURFACEDESC2 OffscreenDesc(DWORD width, DWORD height) {
  QVSURFACEDESC2 desc{};
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  desc.dwFlags = QVSD_CAPS | QVSD_WIDTH | QVSD_HEIGHT;
  desc.qvsCaps.dwCaps = QVSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = width;
  desc.dwHeight = height;
  return desc;
}

inline QVSURFACEDESC2 PrimaryDesc() {
  QVSURFACEDESC2 desc{};
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  desc.dwFlags = QVSD_CAPS | QVSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 1;
  desc.qvsCaps.dwCaps = QVSCAPS_PRIMARYSURFACE | QVSCAPS_FLIP | QVSCAPS_COMPLEX | QVSCAPS_3DDEVICE;
  return desc;
}

// Pixels of a surface read and written through Lock, as 16- or 32-bit words.
class Pixels {
 public:
  explicit Pixels(IQuorvelSurface7* surface) : m_pSurface(surface) {
    m_desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
    m_hr = surface->Lock(nullptr, &m_desc, QVLOCK_WAIT, nullptr);
  }
  ~Pixels() {
    if (m_hr == QV_OK) m_pSurface->Unlock(nullptr);
  }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;

  bool ok() const { return m_hr == QV_OK; }
  HRESULT result() const { return m_hr; }
  const QVSURFACEDESC2& desc() const { return m_desc; }
  std::uint32_t at(int x, int y) const {
    std::uint32_t v = 0;
    std::memcpy(&v, address(x, y), bytes());
    return v;
  }
  void set(int x, int y, std::uint32_t v) { std::memcpy(address(x, y), &v, bytes()); }
  void fill(std::uint32_t v) {
    for (DWORD y = 0; y < m_desc.dwHeight; ++y)
      for (DWORD x = 0; x < m_desc.dwWidth; ++x) set(static_cast<int>(x), static_cast<int>(y), v);
  }
  std::vector<std::uint32_t> row(int y) const {
    std::vector<std::uint32_t> out;
    for (DWORD x = 0; x < m_desc.dwWidth; ++x) out.push_back(at(static_cast<int>(x), y));
    return out;
  }

 private:
  std::size_t bytes() const { return m_desc.qvpfPixelFormat.dwRGBBitCount / 8; }
  std::uint8_t* address(int x, int y) const {
    return static_cast<std::uint8_t*>(m_desc.lpSurface) +
           static_cast<std::ptrdiff_t>(y) * m_desc.lPitch +
           static_cast<std::ptrdiff_t>(x) * static_cast<std::ptrdiff_t>(bytes());
  }

  IQuorvelSurface7* m_pSurface;
  QVSURFACEDESC2 m_desc{};
  HRESULT m_hr;
};

// Fills a surface so that pixel (x, y) holds base + 16y + x.
inline void FillPattern(IQuorvelSurface7* surface, std::uint32_t base) {
  Pixels px(surface);
  ASSERT_TRUE(px.ok());
  for (DWORD y = 0; y < px.desc().dwHeight; ++y)
    for (DWORD x = 0; x < px.desc().dwWidth; ++x)
      px.set(static_cast<int>(x), static_cast<int>(y), base + 16 * y + x);
}

// A surface's pixels, row after row, read through Lock.
using Image = std::vector<std::vector<std::uint32_t>>;

inline Image Read(IQuorvelSurface7* surface) {
  Pixels px(surface);
  EXPECT_TRUE(px.ok());
  Image out;
  for (DWORD y = 0; px.ok() && y < px.desc().dwHeight; ++y)
    out.push_back(px.row(static_cast<int>(y)));
  return out;
}

// What a blit must produce, computed from copies taken before it: the source
// is read as it was, so overlap within one surface cannot change the answer.
inline Image Expected(const Image& dst, const Image& src, RECT r, int x, int y, bool keyed,
                      std::uint32_t low = 0, std::uint32_t high = 0,
                      std::uint32_t colour_bits = 0xFFFF) {
  Image out = dst;
  for (LONG sy = r.top; sy < r.bottom; ++sy)
    for (LONG sx = r.left; sx < r.right; ++sx) {
      const std::uint32_t s = src[static_cast<std::size_t>(sy)][static_cast<std::size_t>(sx)];
      const std::uint32_t colour = s & colour_bits;
      if (keyed && colour >= low && colour <= high) continue;
      out[static_cast<std::size_t>(y + sy - r.top)][static_cast<std::size_t>(x + sx - r.left)] = s;
    }
  return out;
}

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::win32::reset_user_state();
    m_host = &platform::host::install_headless();
    MakeTestWindows();
    m_atStart = platform::quorvel::live_objects();
    ASSERT_EQ(
        QuorvelCreateEx(nullptr, reinterpret_cast<LPVOID*>(&m_pQuorvel), IID_IQuorvel7, nullptr),
        QV_OK);
    ASSERT_NE(m_pQuorvel, nullptr);
  }

  void TearDown() override {
    for (IUnknown* object : m_owned) object->Release();
    if (m_pQuorvel != nullptr) m_pQuorvel->Release();
    qv_test::ExpectSameLiveObjects(platform::quorvel::live_objects(), m_atStart);
    EXPECT_EQ(platform::quorvel::surface_memory_in_use(), 0u);
    platform::quorvel::set_memory_limit(0);
  }

  // Objects released in TearDown, in the order given.
  template <class T>
  T* Own(T* object) {
    m_owned.push_back(object);
    return object;
  }

  IQuorvelSurface7* Offscreen(DWORD width, DWORD height) {
    QVSURFACEDESC2 desc = OffscreenDesc(width, height);
    IQuorvelSurface7* surface = nullptr;
    EXPECT_EQ(m_pQuorvel->CreateSurface(&desc, &surface, nullptr), QV_OK);
    return surface ? Own(surface) : nullptr;
  }

  void EnterMode(DWORD width = 640, DWORD height = 480, DWORD bpp = 16) {
    ASSERT_EQ(m_pQuorvel->SetCooperativeLevel(TestWindow(), QVSCL_EXCLUSIVE | QVSCL_FULLSCREEN),
              QV_OK);
    ASSERT_EQ(m_pQuorvel->SetDisplayMode(width, height, bpp, 0, 0), QV_OK);
  }

  // The flip chain; both pointers hold one reference, released in TearDown
  // (back buffer first, as the program does).
  void MakeChain(DWORD width = 640, DWORD height = 480, DWORD bpp = 16) {
    EnterMode(width, height, bpp);
    QVSURFACEDESC2 desc = PrimaryDesc();
    ASSERT_EQ(m_pQuorvel->CreateSurface(&desc, &m_pPrimary, nullptr), QV_OK);
    QVSCAPS2 caps{QVSCAPS_BACKBUFFER, 0, 0, 0};
    ASSERT_EQ(m_pPrimary->GetAttachedSurface(&caps, &m_pBack), QV_OK);
    m_pBack->AddRef();  // held as the display holds it
    Own(m_pBack);
    Own(m_pPrimary);
  }

  platform::host::HeadlessHost* m_host = nullptr;
  IQuorvel7* m_pQuorvel = nullptr;
  IQuorvelSurface7* m_pPrimary = nullptr;
  IQuorvelSurface7* m_pBack = nullptr;

 private:
  platform::quorvel::LiveObjects m_atStart;
  std::vector<IUnknown*> m_owned;
};

}  // namespace qvtest
