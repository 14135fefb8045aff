// SPDX-License-Identifier: MIT
// BltFast: everything is checked first, then rows are copied by memmove
// (opaque), by the source's visible runs (keyed, where its runs are long) or
// by the keyed row kernel: the source's path, chosen once after its key or
// pixels change. Nothing is drawn unless the whole rectangle fits both
// surfaces. The destination's own path is chosen again: its pixels change.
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
  // Within one surface, a destination below its source is copied bottom-up
  // so that no source row is overwritten before it is read.
  const bool bottom_up = src == this && dwY > static_cast<DWORD>(r.top);

  switch (keyed ? src->source_path() : SourcePath::Plain) {
    case SourcePath::Runs:
      // The runs are a copy of the source's pixels: right for any overlap.
      src->kernels_.run_blit(src->runs_.view(), to_row, dst_pitch,
                             static_cast<std::size_t>(r.left) * bpp, row_bytes,
                             static_cast<std::size_t>(r.top), h);
      break;
    case SourcePath::Select:
      // Two surfaces never overlap, so their rows can go to the kernel in one call.
      if (src != this && src->kernels_.keyed_rect != nullptr) {
        src->kernels_.keyed_rect(to_row, dst_pitch, from_row, src_pitch, w, h, *src->range_);
        break;
      }
      for (std::size_t i = 0; i < h; ++i) {
        const std::size_t row = bottom_up ? h - 1 - i : i;
        src->kernels_.keyed_row(to_row + row * dst_pitch, from_row + row * src_pitch, w,
                                *src->range_);
      }
      break;
    case SourcePath::Plain:
    case SourcePath::Unchosen:
      copy_plain(from_row, src_pitch, to_row, h, row_bytes, bottom_up);
      break;
  }
  pixels_changed();  // after the copy: the source may be this surface
  return QV_OK;
}

void Surface::copy_plain(const std::uint8_t* from_row, std::size_t src_pitch, std::uint8_t* to_row,
                         std::size_t rows, std::size_t row_bytes, bool bottom_up) {
  const std::size_t dst_pitch = buffer_.layout().pitch;
  if (row_bytes == src_pitch && row_bytes == dst_pitch) {
    std::memmove(to_row, from_row, row_bytes * rows);  // both sides one block
    return;
  }
  for (std::size_t i = 0; i < rows; ++i) {
    const std::size_t row = bottom_up ? rows - 1 - i : i;
    std::memmove(to_row + row * dst_pitch, from_row + row * src_pitch, row_bytes);
  }
}

void Surface::key_changed() {
  range_ = has_key_ ? clamp_key(format_, key_.dwColorSpaceLowValue, key_.dwColorSpaceHighValue)
                    : std::nullopt;
  path_ = range_ ? SourcePath::Unchosen : SourcePath::Plain;
}

Surface::SourcePath Surface::source_path() {
  if (path_ == SourcePath::Unchosen) {
    const KeyedPicture picture{
        buffer_.data(), buffer_.layout().pitch, width_, height_, format_, range_->low,
        range_->high};
    path_ = runs_.prepare(picture) ? SourcePath::Runs : SourcePath::Select;
  }
  return path_;
}

}  // namespace platform::quorvel::detail
