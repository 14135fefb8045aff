// SPDX-License-Identifier: MIT
// BltFast: everything is checked first, then rows are copied by memmove
// (opaque), by the source's visible runs (keyed, where its runs are long) or
// by the keyed row kernel. Nothing is drawn unless the whole rectangle fits
// both surfaces. The destination's own runs are forgotten: its pixels change.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pixel_format.h"
#include "surface.h"

namespace platform::quorvel::detail {

namespace {
constexpr DWORD kKnownTransfer = QVBLTFAST_SRCCOLORKEY | QVBLTFAST_DESTCOLORKEY | QVBLTFAST_WAIT;
}  // namespace

HRESULT Surface::BltFast(DWORD dwX, DWORD dwY, IQuorvelSurface7* lpSrcSurface, LPRECT lpSrcRect,
                         DWORD dwTrans) {
  if (detached_) return QVERR_INVALIDOBJECT;
  if (dwTrans & ~kKnownTransfer) return QVERR_INVALIDPARAMS;
  if ((dwTrans & QVBLTFAST_SRCCOLORKEY) && (dwTrans & QVBLTFAST_DESTCOLORKEY))
    return QVERR_INVALIDPARAMS;
  if (dwTrans & QVBLTFAST_DESTCOLORKEY) return QVERR_UNSUPPORTED;
  if (lpSrcSurface == nullptr) return QVERR_INVALIDPARAMS;
  Surface* src = from(lpSrcSurface);
  if (src == nullptr || src->detached_) return QVERR_INVALIDOBJECT;
  if (lost_ || src->lost_) return QVERR_SURFACELOST;
  // Single-threaded: waiting cannot end a lock or a DC, so QVBLTFAST_WAIT
  // changes nothing here.
  if (busy() || src->busy()) return QVERR_SURFACEBUSY;
  if (src->format_ != format_) return QVERR_INVALIDPIXELFORMAT;

  RECT r{0, 0, static_cast<LONG>(src->width_), static_cast<LONG>(src->height_)};
  if (lpSrcRect != nullptr) r = *lpSrcRect;
  if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
      static_cast<std::uint32_t>(r.right) > src->width_ ||
      static_cast<std::uint32_t>(r.bottom) > src->height_)
    return QVERR_INVALIDRECT;
  const auto w = static_cast<std::size_t>(r.right - r.left);
  const auto h = static_cast<std::size_t>(r.bottom - r.top);
  if (std::uint64_t{dwX} + w > width_ || std::uint64_t{dwY} + h > height_) return QVERR_INVALIDRECT;

  const std::size_t bpp = bytes_per_pixel(format_);
  const std::size_t row_bytes = w * bpp;
  const std::size_t src_pitch = src->buffer_.layout().pitch;
  const std::size_t dst_pitch = buffer_.layout().pitch;
  const std::uint8_t* from_row =
      src->buffer_.row(static_cast<std::size_t>(r.top)) + static_cast<std::size_t>(r.left) * bpp;
  std::uint8_t* to_row = buffer_.row(dwY) + std::size_t{dwX} * bpp;
  const bool keyed = (dwTrans & QVBLTFAST_SRCCOLORKEY) && src->has_key_;

  // The runs are a copy of the source's pixels: right for any overlap.
  if (keyed && src->runs_.prepare(KeyedPicture{src->buffer_.data(), src_pitch, src->width_, src->height_, format_,
                                               src->key_.dwColorSpaceLowValue, src->key_.dwColorSpaceHighValue})) {
    src->run_blit_(src->runs_.view(), to_row, dst_pitch, static_cast<std::size_t>(r.left) * bpp, row_bytes,
                   static_cast<std::size_t>(r.top), h);
    runs_.forget();  // after the copy: the source may be this surface
    return QV_OK;
  }
  runs_.forget();
  if (!keyed && row_bytes == src_pitch && row_bytes == dst_pitch) {
    std::memmove(to_row, from_row, row_bytes * h);  // both sides one block
    return QV_OK;
  }
  // Two surfaces never overlap, so their rows can go to the kernel in one call.
  if (keyed && src != this && src->keyed_rect_ != nullptr) {
    src->keyed_rect_(to_row, dst_pitch, from_row, src_pitch, w, h, src->key_.dwColorSpaceLowValue,
                     src->key_.dwColorSpaceHighValue);
    return QV_OK;
  }
  // Within one surface, a destination below its source is copied bottom-up
  // so that no source row is overwritten before it is read.
  const bool bottom_up = src == this && dwY > static_cast<DWORD>(r.top);
  for (std::size_t i = 0; i < h; ++i) {
    const std::size_t row = bottom_up ? h - 1 - i : i;
    std::uint8_t* d = to_row + row * dst_pitch;
    const std::uint8_t* s = from_row + row * src_pitch;
    if (keyed) {
      src->keyed_row_(d, s, w, src->key_.dwColorSpaceLowValue, src->key_.dwColorSpaceHighValue);
    } else {
      std::memmove(d, s, row_bytes);
    }
  }
  return QV_OK;
}

}  // namespace platform::quorvel::detail
