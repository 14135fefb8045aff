// SPDX-License-Identifier: MIT
// Delivery to window procedures: sent messages go straight in (one GUI
// thread, so nothing waits in between), dispatched ones come from the queue.
#include "user_state.h"

using namespace platform::win32::user;

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  const Window* window = find_window(hWnd);
  if (!window) return 0;
  // The procedure may destroy the window; nothing here touches it after.
  const WNDPROC proc = window->proc;
  return proc(hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg || !lpMsg->hwnd) return 0;
  return SendMessageA(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam) {
  if (!lpPrevWndFunc) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
