// SPDX-License-Identifier: MIT
#include "clipper.h"

#include <new>

#include "accounting.h"
#include "platform/quorvel/window_bridge.h"

namespace platform::quorvel::detail {

Clipper::Clipper() {
  ++counters().clippers;
  // Counts the reference that refs_ starts with, which the creator hands to its caller.
  ++counters().references;
}

Clipper::~Clipper() { --counters().clippers; }

HRESULT Clipper::create(IQuorvelClipper** out) {
  Clipper* clipper = new (std::nothrow) Clipper;
  if (clipper == nullptr) return QVERR_OUTOFMEMORY;
  *out = clipper;
  return QV_OK;
}

// Null when the clipper comes from another implementation, so callers must check before using the
// result.
Clipper* Clipper::from(IQuorvelClipper* clipper) { return dynamic_cast<Clipper*>(clipper); }

HRESULT Clipper::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IQuorvelClipper)) {
    *ppvObject = static_cast<IQuorvelClipper*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG Clipper::AddRef() {
  ++counters().references;
  return ++refs_;
}

ULONG Clipper::Release() {
  // The shared count goes down first, since after the delete below no member may be touched.
  --counters().references;
  if (--refs_ > 0) return refs_;
  delete this;
  return 0;
}

HRESULT Clipper::SetHWnd(DWORD dwFlags, HWND hWnd) {
  if (dwFlags != 0) return QVERR_INVALIDPARAMS;
  // Null skips the window check and clears the recorded window; a refused handle leaves the
  // earlier one in place.
  if (hWnd != nullptr && !window_is_valid(hWnd)) return QVERR_INVALIDPARAMS;
  window_ = hWnd;
  return QV_OK;
}

HRESULT Clipper::GetHWnd(HWND* lphWnd) {
  if (lphWnd == nullptr) return QVERR_INVALIDPARAMS;
  *lphWnd = window_;
  // The output is written even on this failure, as null.
  return window_ != nullptr ? QV_OK : QVERR_NOHWND;
}

}  // namespace platform::quorvel::detail
