// SPDX-License-Identifier: MIT
#include "display/bitmap_surface.h"

#include "display/record_sizes.h"

HRESULT CBitmapSurface::SetKeyColor(COLORREF color) {
  if (m_pSurface == NULL) return E_POINTER;

  // Keyed from here on, whether or not the driver takes the key: blits then
  // always ask for the source key.
  m_bKeyed = 1;

  QVCOLORKEY key;
  key.dwColorSpaceLowValue = MatchGdiColor(color);
  key.dwColorSpaceHighValue = MatchGdiColor(color);
  return m_pSurface->SetColorKey(QVCKEY_SRCBLT, &key);
}

// GDI knows how to turn a colour into this surface's pixel format; the surface
// memory tells what it made of it. The top-left pixel serves as the probe and
// gets its old colour back afterwards.
DWORD CBitmapSurface::MatchGdiColor(COLORREF color) {
  if (m_pSurface == NULL) return 0;

  DWORD dwResult = CLR_INVALID;
  COLORREF savedColor = CLR_INVALID;
  bool bProbed = false;
  HDC hdc = NULL;

  if (color != CLR_INVALID && m_pSurface->GetDC(&hdc) == QV_OK) {
    savedColor = GetPixel(hdc, 0, 0);
    SetPixel(hdc, 0, 0, color);
    m_pSurface->ReleaseDC(hdc);
    bProbed = true;
  }

  QVSURFACEDESC2 desc = {};
  desc.dwSize = SURFACEDESC_SIZE;
  if (m_pSurface->Lock(NULL, &desc, QVLOCK_WAIT, NULL) == QV_OK) {
    // Assembled byte by byte: the pixel's bits are the low bits of a
    // little-endian word, on any host.
    const BYTE* pBytes = static_cast<const BYTE*>(desc.lpSurface);
    dwResult = static_cast<DWORD>(pBytes[0]) | (static_cast<DWORD>(pBytes[1]) << 8) |
               (static_cast<DWORD>(pBytes[2]) << 16) | (static_cast<DWORD>(pBytes[3]) << 24);
    // The bytes past the pixel belong to its neighbours.
    const DWORD dwBits = desc.qvpfPixelFormat.dwRGBBitCount;
    if (dwBits < 32) dwResult &= (1u << dwBits) - 1u;
    m_pSurface->Unlock(NULL);
  }

  if (bProbed && m_pSurface->GetDC(&hdc) == QV_OK) {
    SetPixel(hdc, 0, 0, savedColor);
    m_pSurface->ReleaseDC(hdc);
  }
  return dwResult;
}
