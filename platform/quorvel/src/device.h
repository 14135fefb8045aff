// SPDX-License-Identifier: MIT
// The software device's IQuorvel7 object.
#pragma once

#include <quorvel.h>

#include <memory>

#include "device_core.h"

namespace platform::quorvel::detail {

// Presents the software device as a reference-counted COM-style object, while the cooperative
// level, display mode and surface list sit in the DeviceCore it shares with its surfaces. The
// constructor and destructor are private, so outside code gets an instance through create() and
// cannot put one on the stack or delete it. Copying is ruled out as well, since a copy would carry
// a second count for the same core.
class Device final : public IQuorvel7 {
 public:
  static HRESULT create(IQuorvel7** out);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE CreateClipper(DWORD dwFlags, IQuorvelClipper** lplpClipper,
                                          IUnknown* pUnkOuter) override;
  HRESULT STDMETHODCALLTYPE CreateSurface(LPQVSURFACEDESC2 lpDesc, IQuorvelSurface7** lplpSurface,
                                          IUnknown* pUnkOuter) override;
  HRESULT STDMETHODCALLTYPE GetDisplayMode(LPQVSURFACEDESC2 lpDesc) override;
  HRESULT STDMETHODCALLTYPE RestoreAllSurfaces() override;
  HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override;
  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
  HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP,
                                           DWORD dwRefreshRate, DWORD dwFlags) override;
  HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;

 private:
  explicit Device(std::shared_ptr<DeviceCore> core);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  std::shared_ptr<DeviceCore> core_;  // surfaces share it and may outlive this object
  // Counts from one, not zero: a new object stands for one reference before any AddRef.
  ULONG refs_ = 1;
};

}  // namespace platform::quorvel::detail
