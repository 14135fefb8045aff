// SPDX-License-Identifier: MIT
#include <afxwin.h>

#include "module_state.h"

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(NULL),
      m_hInstance(NULL),
      m_lpCmdLine(NULL),
      m_nCmdShow(0),
      m_pMainWnd(NULL),
      m_msgCur() {
  if (lpszAppName != NULL) SetAppName(lpszAppName);
  // The newest application object is the one the library drives.
  platform::mfc::module_state().app = this;
}

CWinApp::~CWinApp() {
  auto& state = platform::mfc::module_state();
  if (state.app == this) state.app = nullptr;
}

void CWinApp::SetAppName(const char* pszName) {
  // A copy: the caller's text may not outlive the application object.
  m_strAppNameStorage = pszName;
  m_pszAppName = m_strAppNameStorage.c_str();
}

BOOL CWinApp::InitInstance() { return TRUE; }

BOOL CWinApp::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

BOOL CWinApp::OnIdle(LONG /*lCount*/) { return FALSE; }

int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

int CWinApp::Run() {
  bool bIdle = true;
  LONG lIdleCount = 0;
  for (;;) {
    while (bIdle && !::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++)) bIdle = false;
    }
    // Blocks here once the idle work is done and nothing waits.
    do {
      if (!::GetMessageA(&m_msgCur, NULL, 0, 0)) return ExitInstance();
      if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
      }
      bIdle = true;
      lIdleCount = 0;
    } while (::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
  }
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  LPCSTR lpszName = MAKEINTRESOURCE(nIDResource);
  return ::LoadIconA(AfxFindResourceHandle(lpszName, RT_GROUP_ICON), lpszName);
}
