// SPDX-License-Identifier: MIT
#include "surface_request.h"

#include "pixel_buffer.h"
#include "pixel_format.h"

namespace platform::quorvel::detail {

namespace {

// Turns a surface description into a SurfaceRequest, or into an error code for the kind of
// mistake. parse_surface_request checks what holds for both kinds of surface, hands over to
// parse_primary or parse_offscreen, and last adds the source colour key. The order of the checks
// decides which code a description with several mistakes gets.
constexpr DWORD kKnownFlags =
    QVSD_CAPS | QVSD_HEIGHT | QVSD_WIDTH | QVSD_BACKBUFFERCOUNT | QVSD_PIXELFORMAT | QVSD_CKSRCBLT;
constexpr DWORD kKnownCaps = QVSCAPS_BACKBUFFER | QVSCAPS_COMPLEX | QVSCAPS_FLIP |
                             QVSCAPS_FRONTBUFFER | QVSCAPS_OFFSCREENPLAIN | QVSCAPS_PRIMARYSURFACE |
                             QVSCAPS_SYSTEMMEMORY | QVSCAPS_3DDEVICE | QVSCAPS_VIDEOMEMORY;

HRESULT parse_primary(const QVSURFACEDESC2& desc, SurfaceRequest& out) {
  const DWORD caps = desc.qvsCaps.dwCaps;
  const bool flip = (caps & QVSCAPS_FLIP) != 0;
  const bool complex = (caps & QVSCAPS_COMPLEX) != 0;
  // One of the two caps without the other contradicts itself and is invalid; both missing is a
  // well-formed wish that is merely not served.
  if (flip != complex) return QVERR_INVALIDCAPS;
  if (!flip) return QVERR_UNSUPPORTED;  // only flip chains: no window to draw a lone primary in
  if (desc.dwFlags & (QVSD_WIDTH | QVSD_HEIGHT | QVSD_PIXELFORMAT)) return QVERR_INVALIDPARAMS;
  if (!(desc.dwFlags & QVSD_BACKBUFFERCOUNT) || desc.dwBackBufferCount == 0)
    return QVERR_INVALIDPARAMS;
  // A count of 0 was refused above as a mistake, 1 passes, and 2 or more is a valid wish that is
  // not served.
  if (desc.dwBackBufferCount > 1) return QVERR_UNSUPPORTED;
  out.kind = SurfaceRequest::Kind::Primary;
  out.three_d = (caps & QVSCAPS_3DDEVICE) != 0;
  return QV_OK;
}

HRESULT parse_offscreen(const QVSURFACEDESC2& desc, PixelFormat format, SurfaceRequest& out) {
  if (desc.qvsCaps.dwCaps & (QVSCAPS_FLIP | QVSCAPS_COMPLEX | QVSCAPS_3DDEVICE))
    return QVERR_INVALIDCAPS;
  if (desc.dwFlags & QVSD_BACKBUFFERCOUNT) return QVERR_INVALIDPARAMS;
  // Compared with the whole mask because a plain non-zero test would let a width without a height
  // through.
  if ((desc.dwFlags & (QVSD_WIDTH | QVSD_HEIGHT)) != (QVSD_WIDTH | QVSD_HEIGHT))
    return QVERR_INVALIDPARAMS;
  // Only whether a layout exists for this size counts here; the layout itself is dropped.
  if (!layout_for(desc.dwWidth, desc.dwHeight, format)) return QVERR_INVALIDPARAMS;
  if ((desc.dwFlags & QVSD_PIXELFORMAT) && !matches(desc.qvpfPixelFormat, format))
    return QVERR_INVALIDPIXELFORMAT;
  out.kind = SurfaceRequest::Kind::Offscreen;
  out.width = desc.dwWidth;
  out.height = desc.dwHeight;
  return QV_OK;
}

}  // namespace

HRESULT parse_surface_request(const QVSURFACEDESC2& desc, PixelFormat format, SurfaceRequest& out) {
  // Reset first, so that an early return leaves nothing of an earlier request in out.
  out = SurfaceRequest{};
  if (!valid_desc_size(desc.dwSize)) return QVERR_INVALIDPARAMS;
  // Must come before the unknown-flag test: neither flag is in kKnownFlags, so that test would
  // answer QVERR_INVALIDPARAMS instead.
  if (desc.dwFlags & (QVSD_PITCH | QVSD_LPSURFACE)) return QVERR_UNSUPPORTED;  // caller's memory
  if (desc.dwFlags & ~kKnownFlags) return QVERR_INVALIDPARAMS;
  if (!(desc.dwFlags & QVSD_CAPS)) return QVERR_INVALIDCAPS;

  const QVSCAPS2& caps = desc.qvsCaps;
  if (caps.dwCaps2 != 0 || caps.dwCaps3 != 0 || caps.dwCaps4 != 0) return QVERR_INVALIDCAPS;
  if (caps.dwCaps & ~kKnownCaps) return QVERR_INVALIDCAPS;
  // Front and back buffer are what the device makes of a flip chain.
  if (caps.dwCaps & (QVSCAPS_FRONTBUFFER | QVSCAPS_BACKBUFFER)) return QVERR_INVALIDCAPS;
  if ((caps.dwCaps & QVSCAPS_SYSTEMMEMORY) && (caps.dwCaps & QVSCAPS_VIDEOMEMORY))
    return QVERR_INVALIDCAPS;
  const bool primary = (caps.dwCaps & QVSCAPS_PRIMARYSURFACE) != 0;
  const bool offscreen = (caps.dwCaps & QVSCAPS_OFFSCREENPLAIN) != 0;
  // Equal means both or neither; exactly one of the two must be set.
  if (primary == offscreen) return QVERR_INVALIDCAPS;

  const HRESULT hr = primary ? parse_primary(desc, out) : parse_offscreen(desc, format, out);
  if (hr != QV_OK) return hr;

  if (desc.dwFlags & QVSD_CKSRCBLT) {
    // Equal bounds pass and make a key of a single colour. The kind's fields are already in out
    // here, so callers must go by the result, not by out.
    if (desc.qvckCKSrcBlt.dwColorSpaceLowValue > desc.qvckCKSrcBlt.dwColorSpaceHighValue)
      return QVERR_INVALIDPARAMS;
    out.has_key = true;
    out.key = desc.qvckCKSrcBlt;
  }
  return QV_OK;
}

}  // namespace platform::quorvel::detail
