// SPDX-License-Identifier: MIT
// The display: exclusive fullscreen, the flip chain, offscreen surfaces made
// from pictures, blits into the back buffer, flipping.
#pragma once

#include <windows.h>
#include <quorvel.h>

#include "display/bitmap_surface.h"

// The destructor stays non-virtual: ReleaseAll is the only entry of the
// class's virtual table, and the display is never deleted through a base.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CFlipDisplay {
 public:
  CFlipDisplay();
  ~CFlipDisplay();

  virtual HRESULT ReleaseAll();

  HRESULT OpenFullScreen(HWND hWnd, DWORD dwWidth, DWORD dwHeight, DWORD dwBpp);
  HRESULT AttachClipper();
  HRESULT LoadBitmapSurface(CBitmapSurface** ppSurface, const char* pszName, int cx, int cy);
  HRESULT BlitKeyed(int x, int y, IQuorvelSurface7* pSource, RECT* pSrcRect);
  HRESULT Blit(int x, int y, IQuorvelSurface7* pSource, RECT* pSrcRect, DWORD dwTrans);
  HRESULT BlitSurface(int x, int y, CBitmapSurface* pSurface, RECT* pSrcRect);
  HRESULT FlipFrame();

  IQuorvel7* m_pQuorvel;
  IQuorvelSurface7* m_pPrimary;
  IQuorvelSurface7* m_pBackBuffer;
  HWND m_hWnd;
};
#pragma GCC diagnostic pop
