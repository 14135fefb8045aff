// SPDX-License-Identifier: MIT
#include "scene/sprite.h"

#include "display/bitmap_surface.h"
#include "display/flip_display.h"

CSprite::CSprite() {
  m_pDisplay = GetSceneDisplay();
  m_x = 0;
  m_y = 0;
  m_dx = 0;
  m_dy = 0;
  m_frame = 0;
  m_frameCount = 1;
  m_frameDelay = 0;
  m_lastAdvance = 0;
  m_frameWidth = 0;
  m_frameHeight = 0;
  m_pSurface = NULL;
}

CSprite::~CSprite() {
  if (m_pSurface != NULL) {
    m_pSurface->Free();
    delete m_pSurface;
  }
}

HRESULT CSprite::Load(const char* pszPath, int x, int y) {
  m_x = x;
  m_y = y;
  m_strPath = pszPath;

  // A second load would otherwise lose the surface of the first: the
  // display empties the pointer it is given.
  if (m_pSurface != NULL) {
    m_pSurface->Free();
    delete m_pSurface;
    m_pSurface = NULL;
  }

  HRESULT hr = m_pDisplay->LoadBitmapSurface(&m_pSurface, pszPath, 0, 0);
  if (hr != S_OK) return hr;

  hr = m_pSurface->SetKeyColor(RGB(0, 0, 0));
  if (hr != S_OK) return hr;

  QVSURFACEDESC2 desc = {};
  desc.dwSize = QVSURFACEDESC2_DOCUMENTED_SIZE;
  hr = m_pSurface->m_pSurface->GetSurfaceDesc(&desc);
  if (hr != S_OK) return hr;

  // Unsigned, as the description's width is: a remainder is dropped.
  m_frameWidth = static_cast<INT>(desc.dwWidth / static_cast<DWORD>(m_frameCount));
  m_frameHeight = static_cast<INT>(desc.dwHeight);
  return S_OK;
}

HRESULT CSprite::LoadFrames(const char* pszPath, int x, int y, int frameCount, int frameDelay) {
  // Load divides the picture's width by the count.
  if (frameCount < 1) return E_INVALIDARG;
  m_frameCount = frameCount;
  m_frameDelay = frameDelay;
  return Load(pszPath, x, y);
}

HRESULT CSprite::Draw() {
  // A sprite whose picture never loaded draws nothing.
  if (m_pSurface == NULL || m_pSurface->m_pSurface == NULL) return E_POINTER;

  RECT rcFrame;
  rcFrame.left = m_frameWidth * m_frame;
  rcFrame.top = 0;
  rcFrame.right = rcFrame.left + m_frameWidth;
  rcFrame.bottom = m_frameHeight;

  HRESULT hr = m_pDisplay->BlitKeyed(m_x, m_y, m_pSurface->m_pSurface, &rcFrame);
  if (hr == QVERR_SURFACELOST) {
    // Refilled now, drawn again by the next frame. The key survives a loss.
    m_pSurface->m_pSurface->Restore();
    m_pSurface->CopyBitmapFile(m_strPath, 0, 0);
  }
  return hr;
}

HRESULT CSprite::Move() {
  m_x += m_dx;
  m_y += m_dy;
  return S_OK;
}

HRESULT CSprite::Animate() {
  DWORD dwNow = GetTickCount();
  // Unsigned 32-bit difference: right across a wrap of the tick count, and
  // a pause of 2^31 ms or more still counts as long.
  DWORD dwElapsed = dwNow - m_lastAdvance;
  if (m_frameDelay >= 0 && dwElapsed <= static_cast<DWORD>(m_frameDelay)) return S_OK;

  ++m_frame;
  if (m_frame >= m_frameCount) m_frame = 0;
  // Measured from this call: a late call does not make up lost frames.
  m_lastAdvance = dwNow;
  return S_OK;
}
