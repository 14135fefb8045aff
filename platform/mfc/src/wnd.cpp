// SPDX-License-Identifier: MIT
#include <afxwin.h>

#include "window_map.h"

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

WNDPROC ClassProcOf(HWND hWnd) {
  return reinterpret_cast<WNDPROC>(::GetClassLongPtrA(hWnd, GCLP_WNDPROC));
}

// For a window no object owns (any longer): its class's own procedure.
LRESULT CallClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC pfnClass = ClassProcOf(hWnd);
  if (pfnClass != NULL && pfnClass != &AfxWndProc)
    return ::CallWindowProcA(pfnClass, hWnd, message, wParam, lParam);
  return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == NULL) return CallClassProc(hWnd, message, wParam, lParam);
  if (message != WM_NCDESTROY) return pWnd->WindowProc(message, wParam, lParam);

  // The class sees the end of its window first; then the object lets go.
  const LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
  // A handler may have destroyed the object already (its destructor took it
  // out of the map); then there is nothing left to release.
  if (CWnd::FromHandlePermanent(hWnd) != pWnd) return lResult;
  if (pWnd->ReleaseWindow()) ::PostQuitMessage(0);
  pWnd->PostNcDestroy();  // may delete the object: nothing touches it after
  return lResult;
}

HWND AfxGetSafeHwnd(const CWnd* pWnd) { return pWnd != NULL ? pWnd->m_hWnd : NULL; }

CWnd::CWnd() : m_hWnd(NULL), m_pfnSuper(NULL) {}

CWnd::~CWnd() {
  if (m_hWnd == NULL) return;
  // Let go first: the object is half destroyed, so the rest of the window's
  // life goes to its class's procedure alone.
  const HWND hWnd = m_hWnd;
  const bool bWasMain = ReleaseWindow();
  ::DestroyWindow(hWnd);
  if (bWasMain) ::PostQuitMessage(0);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  return hWnd != NULL ? platform::mfc::find_window_object(hWnd) : NULL;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& /*cs*/) { return TRUE; }

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  // An object that has its window already keeps it; nothing is disposed.
  if (m_hWnd != NULL) return FALSE;

  CREATESTRUCTA cs = {};
  cs.lpCreateParams = lpParam;
  cs.hInstance = AfxGetInstanceHandle();
  cs.hMenu = nIDorHMenu;
  cs.hwndParent = hWndParent;
  cs.cy = nHeight;
  cs.cx = nWidth;
  cs.y = y;
  cs.x = x;
  cs.style = static_cast<LONG>(dwStyle);
  cs.lpszName = lpszWindowName;
  cs.lpszClass = lpszClassName;
  cs.dwExStyle = dwExStyle;

  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  const HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                      static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                      cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  if (hWnd == NULL) {
    PostNcDestroy();
    return FALSE;
  }

  m_hWnd = hWnd;
  platform::mfc::add_window_object(hWnd, this);
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, AfxGetSafeHwnd(pParentWnd),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == NULL) return FALSE;
  return ::DestroyWindow(m_hWnd);  // the object may be gone when this returns
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != NULL) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return CallClassProc(m_hWnd, message, wParam, lParam);
}

void CWnd::PostNcDestroy() {}

bool CWnd::ReleaseWindow() {
  const HWND hWnd = m_hWnd;
  if (hWnd == NULL) return false;
  platform::mfc::remove_window_object(hWnd);
  // Hand the window back to its class's procedure while we are still the
  // one it calls.
  if (m_pfnSuper != NULL && ::IsWindow(hWnd) &&
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == &AfxWndProc)
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_hWnd = NULL;
  m_pfnSuper = NULL;

  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL && pApp->m_pMainWnd == this) {
    pApp->m_pMainWnd = NULL;
    return true;
  }
  return false;
}
