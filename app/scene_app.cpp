// SPDX-License-Identifier: MIT
#include "app/scene_app.h"

#include "res/resource.h"

namespace {

const char kClassName[] = "Quorvel Class";
const char kWindowTitle[] = "Quorvel";
// Larger than the display mode, so that the window covers whatever the
// desktop shows around the mode while the screen is taken over.
const LONG kWindowWidth = 800;
const LONG kWindowHeight = 600;

}  // namespace

BEGIN_MESSAGE_MAP(CSceneApp, CWinApp)
END_MESSAGE_MAP()

CSceneApp::CSceneApp() : CWinApp(NULL) {}

CSceneApp::~CSceneApp() {}

BOOL CSceneApp::InitInstance() {
  if (CreateSceneWindow() != 0) return FALSE;
  if (m_scene.Start(AfxGetSafeHwnd(m_pMainWnd)) != S_OK) return FALSE;
  return TRUE;
}

int CSceneApp::CreateSceneWindow() {
  CBrush brush;
  brush.Attach(::CreateSolidBrush(RGB(0, 0, 0)));

  WNDCLASSEXA wc;
  wc.cbSize = sizeof(WNDCLASSEXA);
  wc.style = CS_VREDRAW | CS_HREDRAW;
  wc.lpfnWndProc = SceneWndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = m_hInstance;
  wc.hIcon = LoadIcon(IDR_MAINFRAME);
  wc.hCursor = NULL;
  wc.hbrBackground = brush;
  wc.lpszMenuName = NULL;
  wc.lpszClassName = kClassName;
  wc.hIconSm = LoadIcon(IDR_MAINFRAME);

  if (::RegisterClassExA(&wc) == 0) {
    brush.DeleteObject();
    return 1;
  }
  // The class owns the brush from here on, for the rest of the process.
  brush.Detach();

  m_pMainWnd = new CFrameWnd;
  const RECT rect = {0, 0, kWindowWidth, kWindowHeight};
  if (!m_pMainWnd->CreateEx(0, kClassName, kWindowTitle, WS_POPUP, rect, NULL, 0, NULL)) {
    // The frame window object disposed of itself.
    m_pMainWnd = NULL;
    return 1;
  }

  m_pMainWnd->ShowWindow(SW_SHOW);
  ::UpdateWindow(m_pMainWnd->m_hWnd);
  return 0;
}

int CSceneApp::Run() {
  // The library's own loop would block for messages; this one draws a frame
  // whenever the queue is empty, paced by the display's flip.
  MSG msg;
  for (;;) {
    if (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
      if (::GetMessageA(&msg, NULL, 0, 0) == 0) return static_cast<int>(msg.wParam);
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    } else {
      m_scene.RenderFrame();
    }
  }
}

LRESULT CALLBACK SceneWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      // The high word (minimised) does not matter: activation resumes drawing.
      switch (LOWORD(wParam)) {
        case WA_ACTIVE:
        case WA_CLICKACTIVE:
          theApp.m_scene.m_bActive = 1;
          break;
        case WA_INACTIVE:
          theApp.m_scene.m_bActive = 0;
          break;
        default:
          break;
      }
      break;
    case WM_SETCURSOR:
      ::SetCursor(NULL);
      break;
    default:
      break;
  }
  return ::DefWindowProcA(hWnd, message, wParam, lParam);
}
