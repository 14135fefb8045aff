// SPDX-License-Identifier: MIT
// A keyed picture strip drawn at a position, moved by a velocity and stepped
// through its frames on a delay.
#pragma once

#include <afxwin.h>
#include <quorvel.h>

class CBitmapSurface;
class CFlipDisplay;

// The one display, inside the one application object. Only takes its
// address: sprites call it while that object is still being constructed.
CFlipDisplay* GetSceneDisplay();

class CSprite {
 public:
  CSprite();
  ~CSprite();

  HRESULT Load(const char* pszPath, int x, int y);
  HRESULT LoadFrames(const char* pszPath, int x, int y, int frameCount, int frameDelay);
  HRESULT Draw();
  HRESULT Move();
  HRESULT Animate();

  INT m_x;
  INT m_y;
  INT m_dx;
  INT m_dy;
  INT m_frame;
  INT m_frameCount;
  INT m_frameDelay;
  DWORD m_lastAdvance;
  INT m_frameWidth;
  INT m_frameHeight;
  CFlipDisplay* m_pDisplay;
  CBitmapSurface* m_pSurface;
  CString m_strPath;
};
