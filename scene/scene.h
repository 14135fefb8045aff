// SPDX-License-Identifier: MIT
// The scene: the display, the background and two sprites; starts the screen
// and composes each frame.
#pragma once

#include <afxwin.h>

#include "display/bitmap_surface.h"
#include "display/flip_display.h"
#include "scene/sprite.h"

class CScene {
 public:
  CScene();
  ~CScene();

  HRESULT Start(HWND hWnd);
  void RenderFrame();

  CFlipDisplay m_display;  // first: the scene and its display share one address
  CBitmapSurface* m_pBackground;
  CString m_strBackgroundPath;
  INT m_bActive;
  CSprite m_sprite;
  CSprite m_plane;
};
