// SPDX-License-Identifier: MIT
// A software surface: an offscreen picture, or one side of the flip chain.
//
// Lifetime of the chain: the primary surface owns its back buffer. The back
// buffer counts its own references (GetAttachedSurface adds one) but stays
// alive at zero while the primary lives. When the primary's last reference
// goes, the chain ends: an unreferenced back buffer is freed with it; one
// that a caller still references is detached (no memory, every call answers
// QVERR_INVALIDOBJECT) and freed on its own last Release.
#pragma once

#include <quorvel.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "device_core.h"
#include "keyed_runs.h"
#include "pixel_buffer.h"
#include "platform/quorvel/row_kernels.h"
#include "kernel_table.h"
#include "surface_request.h"

namespace platform::quorvel::detail {

class Surface final : public IQuorvelSurface7 {
 public:
  static HRESULT create(const std::shared_ptr<DeviceCore>& core, const SurfaceRequest& request,
                        IQuorvelSurface7** out);
  // Our surface behind an interface, or null for a foreign one.
  static Surface* from(IQuorvelSurface7* surface);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IQuorvelSurface7
  HRESULT STDMETHODCALLTYPE BltFast(DWORD dwX, DWORD dwY, IQuorvelSurface7* lpSrcSurface,
                                    LPRECT lpSrcRect, DWORD dwTrans) override;
  HRESULT STDMETHODCALLTYPE Flip(IQuorvelSurface7* lpTargetOverride, DWORD dwFlags) override;
  HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPQVSCAPS2 lpCaps,
                                               IQuorvelSurface7** lplpAttached) override;
  HRESULT STDMETHODCALLTYPE GetClipper(IQuorvelClipper** lplpClipper) override;
  HRESULT STDMETHODCALLTYPE GetColorKey(DWORD dwFlags, LPQVCOLORKEY lpColorKey) override;
  HRESULT STDMETHODCALLTYPE GetDC(HDC* lphDC) override;
  HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPQVSURFACEDESC2 lpDesc) override;
  HRESULT STDMETHODCALLTYPE IsLost() override;
  HRESULT STDMETHODCALLTYPE Lock(LPRECT lpDestRect, LPQVSURFACEDESC2 lpDesc, DWORD dwFlags,
                                 HANDLE hEvent) override;
  HRESULT STDMETHODCALLTYPE ReleaseDC(HDC hDC) override;
  HRESULT STDMETHODCALLTYPE Restore() override;
  HRESULT STDMETHODCALLTYPE SetClipper(IQuorvelClipper* lpClipper) override;
  HRESULT STDMETHODCALLTYPE SetColorKey(DWORD dwFlags, LPQVCOLORKEY lpColorKey) override;
  HRESULT STDMETHODCALLTYPE Unlock(LPRECT lpRect) override;

  // The device took the memory back (focus lost, mode changed, on demand).
  void mark_lost() { lost_ = true; }

 private:
  enum class Role { Offscreen, Primary, BackBuffer };

  Surface(std::shared_ptr<DeviceCore> core, Role role, PixelFormat format, DWORD caps,
          std::uint32_t width, std::uint32_t height);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // How the surface's pixels are copied as a keyed source. Chosen again on
  // the first keyed blit after its key or its pixels change.
  enum class SourcePath {
    Plain,     // no key, or one that holds no colour: every pixel is drawn
    Unchosen,  // keyed; runs or select, once the pixels are looked at
    Runs,      // the description of its visible runs
    Select,    // the keyed row kernels over the whole rectangle
  };

  bool busy() const { return locked_ || dc_ != nullptr; }
  void pixels_changed() {
    if (path_ != SourcePath::Plain) path_ = SourcePath::Unchosen;
  }
  void key_changed();
  SourcePath source_path();
  void copy_plain(const std::uint8_t* from_row, std::size_t src_pitch, std::uint8_t* to_row,
                  std::size_t rows, std::size_t row_bytes, bool bottom_up);
  void describe(QVSURFACEDESC2& desc) const;
  void end_chain();
  void detach();
  void free_detached_memory_if_idle();
  HRESULT present_front();

  std::shared_ptr<DeviceCore> core_;  // null once detached
  Role role_;
  PixelFormat format_;
  DWORD caps_;
  std::uint32_t width_;
  std::uint32_t height_;
  ULONG refs_ = 0;
  DisplayMode made_in_;  // a surface can only be restored in the mode it was made in
  bool lost_ = false;
  bool detached_ = false;
  bool locked_ = false;
  HDC dc_ = nullptr;
  bool has_key_ = false;
  QVCOLORKEY key_{};
  std::optional<KeyRange> range_;  // the key as the kernels take it
  const FormatKernels& kernels_;
  SourcePath path_ = SourcePath::Plain;
  KeyedRuns runs_;                      // as a keyed source, on path Runs
  IQuorvelClipper* clipper_ = nullptr;  // one reference held
  Surface* back_buffer_ = nullptr;      // primary: its back buffer
  Surface* primary_ = nullptr;          // back buffer: the primary it belongs to
  PixelBuffer buffer_;
  PixelBuffer frame565_;  // primary in a 32-bit mode: the converted frame for the host
};

}  // namespace platform::quorvel::detail
