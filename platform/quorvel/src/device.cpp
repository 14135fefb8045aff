// SPDX-License-Identifier: MIT
#include "device.h"

#include <memory>
#include <new>
#include <utility>

#include "accounting.h"
#include "clipper.h"
#include "pixel_buffer.h"
#include "pixel_format.h"
#include "refusal_words.h"
#include "surface.h"
#include "surface_request.h"

namespace platform::quorvel::detail {

// The core is shared: surfaces are created with it too, so it can outlive this object.
Device::Device(std::shared_ptr<DeviceCore> core) : core_(std::move(core)) {
  ++counters().devices;
  ++counters().references;
}

Device::~Device() {
  // Called outright because destroying this object only drops one share of the core, and surfaces
  // may still hold others.
  core_->shut_down();
  --counters().devices;
}

HRESULT Device::create(IQuorvel7** out) {
  std::shared_ptr<DeviceCore> core(new (std::nothrow) DeviceCore);
  if (!core) return QVERR_OUTOFMEMORY;
  // If this allocation fails, the core is freed as the local pointer goes out of scope, so nothing
  // is left behind.
  Device* device = new (std::nothrow) Device(std::move(core));
  if (device == nullptr) return QVERR_OUTOFMEMORY;
  *out = device;
  return QV_OK;
}

HRESULT Device::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IQuorvel7)) {
    *ppvObject = static_cast<IQuorvel7*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG Device::AddRef() {
  ++counters().references;
  return ++refs_;
}

ULONG Device::Release() {
  --counters().references;
  // The count is returned from the member while the object still exists; after the delete only a
  // constant can be.
  if (--refs_ > 0) return refs_;
  delete this;
  return 0;
}

HRESULT Device::CreateClipper(DWORD dwFlags, IQuorvelClipper** lplpClipper, IUnknown* pUnkOuter) {
  if (lplpClipper == nullptr) return QVERR_INVALIDPARAMS;
  *lplpClipper = nullptr;
  if (pUnkOuter != nullptr) return QVERR_NOAGGREGATION;
  if (dwFlags != 0) return QVERR_INVALIDPARAMS;
  return Clipper::create(lplpClipper);
}

HRESULT Device::CreateSurface(LPQVSURFACEDESC2 lpDesc, IQuorvelSurface7** lplpSurface,
                              IUnknown* pUnkOuter) {
  if (lplpSurface == nullptr) return QVERR_INVALIDPARAMS;
  *lplpSurface = nullptr;
  if (lpDesc == nullptr) return QVERR_INVALIDPARAMS;
  if (pUnkOuter != nullptr) return QVERR_NOAGGREGATION;
  SurfaceRequest request;
  HRESULT hr = parse_surface_request(*lpDesc, core_->mode().format, request);
  // Runs only when parsing succeeded, so Surface::create never sees a half-filled request.
  if (hr == QV_OK) hr = Surface::create(core_, request, lplpSurface);
  // Covers refusals by the parser and by the surface alike. The argument checks above return
  // earlier, so a null pointer or an outer object is not noted.
  if (FAILED(hr)) note_refused_surface(hr, *lpDesc);
  return hr;
}

HRESULT Device::GetDisplayMode(LPQVSURFACEDESC2 lpDesc) {
  if (lpDesc == nullptr || !valid_desc_size(lpDesc->dwSize)) return QVERR_INVALIDPARAMS;
  const DisplayMode& mode = core_->mode();
  // Saved because the clearing below wipes it: a caller that passed 124 must find 124 again, not
  // the size of this build.
  const DWORD size = lpDesc->dwSize;
  *lpDesc = QVSURFACEDESC2{};
  lpDesc->dwSize = size;
  lpDesc->dwFlags = QVSD_WIDTH | QVSD_HEIGHT | QVSD_PITCH | QVSD_PIXELFORMAT | QVSD_REFRESHRATE;
  lpDesc->dwWidth = mode.width;
  lpDesc->dwHeight = mode.height;
  const auto layout = layout_for(mode.width, mode.height, mode.format);
  // A mode that has no valid layout still gets an answer, with a pitch of 0.
  lpDesc->lPitch = layout ? static_cast<LONG>(layout.value().pitch) : 0;
  // A fixed value, not taken from the mode: the rate given to SetDisplayMode does not show up
  // here.
  lpDesc->dwRefreshRate = 60;
  describe(mode.format, lpDesc->qvpfPixelFormat);
  return QV_OK;
}

HRESULT Device::RestoreAllSurfaces() { return core_->restore_surfaces(); }

HRESULT Device::RestoreDisplayMode() { return core_->restore_display_mode(); }

HRESULT Device::SetCooperativeLevel(HWND hWnd, DWORD dwFlags) {
  const HRESULT hr = core_->set_cooperative_level(hWnd, dwFlags);
  // Giving the screen back is never a reason a start failed.
  if (FAILED(hr) && (dwFlags & QVSCL_EXCLUSIVE)) note_refused_level(hr);
  return hr;
}

HRESULT Device::SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate,
                               DWORD dwFlags) {
  const HRESULT hr = core_->set_display_mode(dwWidth, dwHeight, dwBPP, dwRefreshRate, dwFlags);
  // Noting does not change the outcome: the caller gets the core's own result.
  if (FAILED(hr)) note_refused_mode(hr, dwWidth, dwHeight, dwBPP);
  return hr;
}

HRESULT Device::TestCooperativeLevel() { return core_->test_cooperative_level(); }

}  // namespace platform::quorvel::detail
