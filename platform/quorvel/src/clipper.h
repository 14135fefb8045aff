// SPDX-License-Identifier: MIT
// A clipper: names the window whose area a surface is shown in. This device
// draws only in exclusive fullscreen mode, so the window is recorded, not
// clipped against.
#pragma once

#include <quorvel.h>

namespace platform::quorvel::detail {

class Clipper final : public IQuorvelClipper {
 public:
  static HRESULT create(IQuorvelClipper** out);
  static Clipper* from(IQuorvelClipper* clipper);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE SetHWnd(DWORD dwFlags, HWND hWnd) override;
  HRESULT STDMETHODCALLTYPE GetHWnd(HWND* lphWnd) override;

 private:
  Clipper();
  ~Clipper();
  Clipper(const Clipper&) = delete;
  Clipper& operator=(const Clipper&) = delete;

  ULONG refs_ = 1;
  HWND window_ = nullptr;
};

}  // namespace platform::quorvel::detail
