// SPDX-License-Identifier: MIT
// QuorvelCreateEx and the driver registry behind it.
#include <quorvel.h>

#include <utility>

#include "device.h"
#include "platform/quorvel/driver.h"

namespace platform::quorvel {

namespace {
DriverFactory& installed() {
  static auto* factory = new DriverFactory;
  return *factory;
}
}  // namespace

void set_driver(DriverFactory factory) { installed() = std::move(factory); }

}  // namespace platform::quorvel

HRESULT WINAPI QuorvelCreateEx(GUID* lpGUID, LPVOID* lplpQV, REFIID iid, IUnknown* pUnkOuter) {
  if (lplpQV == nullptr) return QVERR_INVALIDPARAMS;
  *lplpQV = nullptr;
  if (!IsEqualGUID(iid, IID_IQuorvel7)) return E_NOINTERFACE;
  if (pUnkOuter != nullptr) return QVERR_NOAGGREGATION;
  if (lpGUID != nullptr && !IsEqualGUID(*lpGUID, QVGUID_SOFTWAREDEVICE))
    return QVERR_INVALIDDRIVERGUID;

  const platform::quorvel::DriverFactory& factory = platform::quorvel::installed();
  IQuorvel7* made = nullptr;
  const HRESULT hr = (lpGUID == nullptr && factory)
                         ? factory(&made)
                         : platform::quorvel::detail::Device::create(&made);
  if (FAILED(hr)) {
    // A driver that fails but still hands out an object gave us its reference.
    if (made != nullptr) made->Release();
    return hr;
  }
  if (made == nullptr) return QVERR_GENERIC;  // success without an object is no success
  *lplpQV = made;
  return hr;
}
