// SPDX-License-Identifier: MIT
// GoogleMock fakes of the Quorvel interfaces, and a scope that makes
// QuorvelCreateEx hand out a given fake, so tests see every call the system
// makes and can answer each one with any result.
#pragma once

#include <gmock/gmock.h>
#include <quorvel.h>

#include "platform/quorvel/driver.h"

namespace qvtest {

// The gMock names every test against these fakes writes.
using ::testing::_;
using ::testing::DoAll;
using ::testing::InSequence;
using ::testing::Invoke;
using ::testing::Return;
using ::testing::SetArgPointee;
using ::testing::StrictMock;

// The interfaces keep their destructors protected and non-virtual (objects end
// through Release); a fake lives on the test's stack, so it gets its own.
class MockClipper : public IQuorvelClipper {
 public:
  virtual ~MockClipper() = default;

  MOCK_METHOD(HRESULT, QueryInterface, (REFIID riid, void** ppvObject), (override));
  MOCK_METHOD(ULONG, AddRef, (), (override));
  MOCK_METHOD(ULONG, Release, (), (override));
  MOCK_METHOD(HRESULT, SetHWnd, (DWORD dwFlags, HWND hWnd), (override));
  MOCK_METHOD(HRESULT, GetHWnd, (HWND * lphWnd), (override));
};

class MockSurface : public IQuorvelSurface7 {
 public:
  virtual ~MockSurface() = default;

  MOCK_METHOD(HRESULT, QueryInterface, (REFIID riid, void** ppvObject), (override));
  MOCK_METHOD(ULONG, AddRef, (), (override));
  MOCK_METHOD(ULONG, Release, (), (override));
  MOCK_METHOD(HRESULT, BltFast,
              (DWORD dwX, DWORD dwY, IQuorvelSurface7* lpSrcSurface, LPRECT lpSrcRect,
               DWORD dwTrans),
              (override));
  MOCK_METHOD(HRESULT, Flip, (IQuorvelSurface7 * lpTargetOverride, DWORD dwFlags), (override));
  MOCK_METHOD(HRESULT, GetAttachedSurface, (LPQVSCAPS2 lpCaps, IQuorvelSurface7** lplpAttached),
              (override));
  MOCK_METHOD(HRESULT, GetClipper, (IQuorvelClipper * *lplpClipper), (override));
  MOCK_METHOD(HRESULT, GetColorKey, (DWORD dwFlags, LPQVCOLORKEY lpColorKey), (override));
  MOCK_METHOD(HRESULT, GetDC, (HDC * lphDC), (override));
  MOCK_METHOD(HRESULT, GetSurfaceDesc, (LPQVSURFACEDESC2 lpDesc), (override));
  MOCK_METHOD(HRESULT, IsLost, (), (override));
  MOCK_METHOD(HRESULT, Lock,
              (LPRECT lpDestRect, LPQVSURFACEDESC2 lpDesc, DWORD dwFlags, HANDLE hEvent),
              (override));
  MOCK_METHOD(HRESULT, ReleaseDC, (HDC hDC), (override));
  MOCK_METHOD(HRESULT, Restore, (), (override));
  MOCK_METHOD(HRESULT, SetClipper, (IQuorvelClipper * lpClipper), (override));
  MOCK_METHOD(HRESULT, SetColorKey, (DWORD dwFlags, LPQVCOLORKEY lpColorKey), (override));
  MOCK_METHOD(HRESULT, Unlock, (LPRECT lpRect), (override));
};

class MockQuorvel : public IQuorvel7 {
 public:
  virtual ~MockQuorvel() = default;

  MOCK_METHOD(HRESULT, QueryInterface, (REFIID riid, void** ppvObject), (override));
  MOCK_METHOD(ULONG, AddRef, (), (override));
  MOCK_METHOD(ULONG, Release, (), (override));
  MOCK_METHOD(HRESULT, CreateClipper,
              (DWORD dwFlags, IQuorvelClipper** lplpClipper, IUnknown* pUnkOuter), (override));
  MOCK_METHOD(HRESULT, CreateSurface,
              (LPQVSURFACEDESC2 lpDesc, IQuorvelSurface7** lplpSurface, IUnknown* pUnkOuter),
              (override));
  MOCK_METHOD(HRESULT, GetDisplayMode, (LPQVSURFACEDESC2 lpDesc), (override));
  MOCK_METHOD(HRESULT, RestoreAllSurfaces, (), (override));
  MOCK_METHOD(HRESULT, RestoreDisplayMode, (), (override));
  MOCK_METHOD(HRESULT, SetCooperativeLevel, (HWND hWnd, DWORD dwFlags), (override));
  MOCK_METHOD(HRESULT, SetDisplayMode,
              (DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate, DWORD dwFlags),
              (override));
  MOCK_METHOD(HRESULT, TestCooperativeLevel, (), (override));
};

// While alive, QuorvelCreateEx answers `result` and, when that is not
// negative, hands out `quorvel` (no reference is added: the fake does not
// count). Counts how often the driver was asked. Brings the software device
// back when it ends.
class ScopedMockDriver {
 public:
  explicit ScopedMockDriver(IQuorvel7* quorvel, HRESULT result = S_OK) {
    platform::quorvel::set_driver([this, quorvel, result](IQuorvel7** out) {
      ++m_nCreated;
      *out = result >= 0 ? quorvel : nullptr;
      return result;
    });
  }
  ~ScopedMockDriver() { platform::quorvel::set_driver({}); }
  ScopedMockDriver(const ScopedMockDriver&) = delete;
  ScopedMockDriver& operator=(const ScopedMockDriver&) = delete;

  int created() const { return m_nCreated; }

 private:
  int m_nCreated = 0;
};

}  // namespace qvtest
