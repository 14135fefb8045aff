// SPDX-License-Identifier: MIT
// The per-frame operations: one BltFast per blit, the flip polled. Nothing
// here allocates, calls GDI, clips or retries a lost blit; the owner of a
// lost source restores and refills it.
#include "display/flip_display.h"

HRESULT CFlipDisplay::BlitKeyed(int x, int y, IQuorvelSurface7* pSource, RECT* pSrcRect) {
  return Blit(x, y, pSource, pSrcRect, QVBLTFAST_SRCCOLORKEY);
}

HRESULT CFlipDisplay::Blit(int x, int y, IQuorvelSurface7* pSource, RECT* pSrcRect, DWORD dwTrans) {
  if (m_pBackBuffer == NULL) return E_POINTER;
  // Positions pass through as they are, negative ones in their 32-bit form.
  return m_pBackBuffer->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), pSource, pSrcRect,
                                dwTrans);
}

HRESULT CFlipDisplay::BlitSurface(int x, int y, CBitmapSurface* pSurface, RECT* pSrcRect) {
  if (pSurface == NULL) return E_INVALIDARG;
  DWORD dwTrans = pSurface->m_bKeyed != 0 ? QVBLTFAST_SRCCOLORKEY : QVBLTFAST_NOCOLORKEY;
  return Blit(x, y, pSurface->m_pSurface, pSrcRect, dwTrans);
}

HRESULT CFlipDisplay::FlipFrame() {
  if (m_pPrimary == NULL || m_pBackBuffer == NULL) return E_POINTER;

  // The wait for the previous flip paces the frames.
  for (;;) {
    HRESULT hr = m_pPrimary->Flip(NULL, 0);
    if (hr == QVERR_SURFACELOST) {
      // Memory back now; the next frame redraws the back buffer and flips again.
      m_pPrimary->Restore();
      m_pBackBuffer->Restore();
      return QVERR_SURFACELOST;
    }
    if (hr != QVERR_WASSTILLDRAWING) return hr;
  }
}
