// SPDX-License-Identifier: MIT
// One offscreen surface holding one picture, and the bitmap loading rule.
#pragma once

#include <windows.h>
#include <quorvel.h>

// Loads a picture as a DIB section: a bitmap resource of the executable by
// that name, else a BMP file at that path. Null when neither exists. The
// caller deletes the bitmap with DeleteObject.
HBITMAP LoadBitmapByName(const char* pszName, int cx, int cy);

class CBitmapSurface {
 public:
  CBitmapSurface();

  void Free();
  HRESULT CreateFromDesc(IQuorvel7* pQuorvel, const QVSURFACEDESC2* pDesc);
  HRESULT CopyBitmap(HBITMAP hBitmap, int x, int y, int cx, int cy);
  HRESULT CopyBitmapFile(const char* pszName, int cx, int cy);
  HRESULT SetKeyColor(COLORREF color);
  DWORD MatchGdiColor(COLORREF color);

  IQuorvelSurface7* m_pSurface;  // one reference, or null
  INT m_bKeyed;                  // 1 once a key colour was set on a surface
};
