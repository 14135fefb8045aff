// SPDX-License-Identifier: MIT
// The application object: registers the window class, opens the popup main
// window, starts the scene, and draws a frame whenever no message waits.
#pragma once

#include <afxwin.h>

#include "scene/scene.h"

class CSceneApp : public CWinApp {
 public:
  CSceneApp();
  ~CSceneApp() override;

  BOOL InitInstance() override;
  int Run() override;

  // 0 when the class is registered and the main window exists and is shown;
  // 1 otherwise.
  int CreateSceneWindow();

  CScene m_scene;

  DECLARE_MESSAGE_MAP()
};

// The window procedure of the class "Quorvel Class". It reaches the scene
// only through the one application object.
LRESULT CALLBACK SceneWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The one application object (app/program/the_app.cpp).
extern CSceneApp theApp;
