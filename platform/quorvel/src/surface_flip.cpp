// SPDX-License-Identifier: MIT
// Flip: exchange the chain's memory once the previous frame has reached the
// screen, and hand the new front buffer to the host.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/host/host.h"
#include "surface.h"

namespace platform::quorvel::detail {

namespace {

// Each wait is short, so a caller polling on QVERR_WASSTILLDRAWING sleeps
// in the host instead of spinning; QVFLIP_WAIT waits up to a few frames.
constexpr std::chrono::microseconds kRefreshWait{2000};
constexpr int kWaitFlipTries = 50;

std::uint16_t to565(std::uint32_t xrgb) {
  return static_cast<std::uint16_t>(((xrgb >> 8) & 0xF800u) | ((xrgb >> 5) & 0x07E0u) |
                                    ((xrgb >> 3) & 0x001Fu));
}

}  // namespace

HRESULT Surface::Flip(IQuorvelSurface7* lpTargetOverride, DWORD dwFlags) {
  if (detached_) return QVERR_INVALIDOBJECT;
  if (role_ != Role::Primary) return QVERR_NOTFLIPPABLE;
  if (dwFlags & ~QVFLIP_WAIT) return QVERR_INVALIDPARAMS;
  Surface* back = back_buffer_;
  if (lpTargetOverride != nullptr && from(lpTargetOverride) != back) return QVERR_INVALIDPARAMS;
  if (!core_->exclusive()) return QVERR_NOEXCLUSIVEMODE;
  if (lost_ || back->lost_) return QVERR_SURFACELOST;
  if (busy() || back->busy()) return QVERR_SURFACEBUSY;

  platform::host::Host& host = platform::host::current();
  bool shown = host.wait_for_refresh(kRefreshWait);
  for (int tries = 1; !shown && (dwFlags & QVFLIP_WAIT) && tries < kWaitFlipTries; ++tries)
    shown = host.wait_for_refresh(kRefreshWait);
  if (!shown) return QVERR_WASSTILLDRAWING;
  if (lost_ || back->lost_) return QVERR_SURFACELOST;  // focus may have gone while waiting

  std::swap(buffer_, back->buffer_);
  pixels_changed();
  back->pixels_changed();
  return present_front();
}

HRESULT Surface::present_front() {
  const auto w = static_cast<int>(width_);
  const auto h = static_cast<int>(height_);
  const PixelBuffer* frame = &buffer_;
  if (format_ != PixelFormat::Rgb565) {
    for (std::size_t y = 0; y < height_; ++y) {
      const std::uint8_t* in = buffer_.row(y);
      auto* out = reinterpret_cast<std::uint16_t*>(frame565_.row(y));
      for (std::size_t x = 0; x < width_; ++x) {
        std::uint32_t p;
        std::memcpy(&p, in + x * 4, 4);
        out[x] = to565(p);
      }
    }
    frame = &frame565_;
  }
  platform::host::current().present(
      platform::host::FrameView{reinterpret_cast<const std::uint16_t*>(frame->data()), w, h,
                                static_cast<std::ptrdiff_t>(frame->layout().pitch)});
  return QV_OK;
}

}  // namespace platform::quorvel::detail
