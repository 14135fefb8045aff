// SPDX-License-Identifier: MIT
// What a window handle answers: validity, state, geometry, text, and the
// values behind Get/SetWindowLongPtrA.
#include <algorithm>
#include <cstring>

#include "user_state.h"

using namespace platform::win32::user;

BOOL WINAPI IsWindow(HWND hWnd) { return find_window(hWnd) ? TRUE : FALSE; }

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  // Visible only when every window up to the top-level one is.
  const Window* window = find_window(hWnd);
  if (!window) return FALSE;
  for (; window; window = window->child() ? find_window(window->parent) : nullptr)
    if (!window->visible()) return FALSE;
  return TRUE;
}

BOOL WINAPI IsIconic(HWND hWnd) {
  const Window* window = find_window(hWnd);
  return window && window->iconic() ? TRUE : FALSE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  const Window* window = find_window(hWnd);
  if (!window || !lpRect) return FALSE;
  *lpRect = window_rect_on_screen(*window);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  const Window* window = find_window(hWnd);
  if (!window || !lpRect) return FALSE;
  *lpRect = client_rect(*window);
  return TRUE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  const Window* window = find_window(hWnd);
  if (!window) {
    lpString[0] = '\0';
    return 0;
  }
  const std::size_t count = std::min(window->title.size(), static_cast<std::size_t>(nMaxCount - 1));
  std::memcpy(lpString, window->title.data(), count);
  lpString[count] = '\0';
  return static_cast<int>(count);
}

namespace {

// Extra window bytes are read and written whole at a byte offset.
bool extra_fits(const Window& window, int index) {
  return index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= window.extra.size();
}

}  // namespace

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  const Window* window = find_window(hWnd);
  if (!window) return 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_USERDATA:
      return window->user_data;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(window->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(window->ex_style));
    default: {
      if (!extra_fits(*window, nIndex)) return 0;
      LONG_PTR value = 0;
      std::memcpy(&value, window->extra.data() + nIndex, sizeof value);
      return value;
    }
  }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  Window* window = find_window(hWnd);
  if (!window) return 0;
  LONG_PTR previous = 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      // A window must always have a procedure to call.
      if (dwNewLong == 0) return 0;
      previous = reinterpret_cast<LONG_PTR>(window->proc);
      window->proc = reinterpret_cast<WNDPROC>(dwNewLong);
      return previous;
    case GWLP_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(window->instance);
      window->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
      return previous;
    case GWLP_USERDATA:
      previous = window->user_data;
      window->user_data = dwNewLong;
      return previous;
    case GWL_STYLE: {
      // Shown and minimised follow ShowWindow, not the style word, so the
      // host window never disagrees with the flags.
      previous = static_cast<LONG_PTR>(static_cast<LONG>(window->style));
      constexpr DWORD kState = WS_VISIBLE | WS_MINIMIZE;
      const DWORD requested = static_cast<DWORD>(dwNewLong);
      window->style = (requested & ~kState) | (window->style & kState);
      // Becoming a child or a top-level window after creation is not carried.
      window->style = (window->style & ~WS_CHILD) | (static_cast<DWORD>(previous) & WS_CHILD);
      return previous;
    }
    case GWL_EXSTYLE:
      previous = static_cast<LONG_PTR>(static_cast<LONG>(window->ex_style));
      window->ex_style = static_cast<DWORD>(dwNewLong);
      return previous;
    default:
      if (!extra_fits(*window, nIndex)) return 0;
      std::memcpy(&previous, window->extra.data() + nIndex, sizeof previous);
      std::memcpy(window->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
      return previous;
  }
}
