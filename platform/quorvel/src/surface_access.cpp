// SPDX-License-Identifier: MIT
// Direct access to a surface's memory: Lock/Unlock, and GDI device contexts
// over the same memory.
#include <cstddef>
#include <cstdint>

#include "pixel_format.h"
#include "platform/win32/gdi_target.h"
#include "surface.h"

namespace platform::quorvel::detail {

// Hands out a surface's memory directly, as a pointer or as a GDI device context over the same
// buffer. Either makes the surface busy(), which keeps out the other, blits and flips until Unlock
// or ReleaseDC. Both ways in call pixels_changed(), since the caller may write. A surface detached
// meanwhile still accepts the closing call, which then frees its memory.
HRESULT Surface::Lock(LPRECT lpDestRect, LPQVSURFACEDESC2 lpDesc, DWORD dwFlags, HANDLE hEvent) {
  if (lpDesc == nullptr || !valid_desc_size(lpDesc->dwSize)) return QVERR_INVALIDPARAMS;
  if ((dwFlags & ~QVLOCK_WAIT) != 0 || hEvent != nullptr) return QVERR_INVALIDPARAMS;
  if (detached_) return QVERR_INVALIDOBJECT;
  if (lost_) return QVERR_SURFACELOST;
  if (busy()) return QVERR_SURFACEBUSY;

  std::size_t left = 0;
  std::size_t top = 0;
  if (lpDestRect != nullptr) {
    const RECT& r = *lpDestRect;
    // Right and bottom are exclusive: at width 640, right may be 640 but not 641. The earlier
    // tests rule out negative values before the casts.
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
        static_cast<std::uint32_t>(r.right) > width_ ||
        static_cast<std::uint32_t>(r.bottom) > height_)
      return QVERR_INVALIDRECT;
    left = static_cast<std::size_t>(r.left);
    top = static_cast<std::size_t>(r.top);
  }
  describe(*lpDesc);
  pixels_changed();
  lpDesc->dwFlags |= QVSD_LPSURFACE;
  // Only the pointer moves to the rectangle; pitch, width and height still describe the whole
  // surface. At 2 bytes a pixel, left 10 adds 20 bytes.
  lpDesc->lpSurface = buffer_.row(top) + left * bytes_per_pixel(format_);
  locked_ = true;
  return QV_OK;
}

HRESULT Surface::Unlock(LPRECT /*lpRect*/) {
  if (!locked_) return QVERR_NOTLOCKED;
  locked_ = false;
  free_detached_memory_if_idle();
  return QV_OK;
}

HRESULT Surface::GetDC(HDC* lphDC) {
  if (lphDC == nullptr) return QVERR_INVALIDPARAMS;
  *lphDC = nullptr;
  if (detached_) return QVERR_INVALIDOBJECT;
  if (lost_) return QVERR_SURFACELOST;
  if (dc_ != nullptr) return QVERR_DCALREADYCREATED;
  if (locked_) return QVERR_SURFACEBUSY;

  const FormatInfo f = info(format_);
  platform::gdi::Target target;
  target.top_row = buffer_.data();
  target.stride = static_cast<std::ptrdiff_t>(buffer_.layout().pitch);
  target.width = static_cast<std::int32_t>(width_);
  target.height = static_cast<std::int32_t>(height_);
  target.bit_count = static_cast<std::uint16_t>(f.bits);
  target.red_mask = f.red;
  target.green_mask = f.green;
  target.blue_mask = f.blue;
  pixels_changed();
  dc_ = platform::gdi::CreateTargetDC(target);
  if (dc_ == nullptr) return QVERR_CANTCREATEDC;
  *lphDC = dc_;
  return QV_OK;
}

HRESULT Surface::ReleaseDC(HDC hDC) {
  if (dc_ == nullptr || hDC != dc_) return QVERR_NODC;
  ::DeleteDC(dc_);
  dc_ = nullptr;
  free_detached_memory_if_idle();
  return QV_OK;
}

}  // namespace platform::quorvel::detail
