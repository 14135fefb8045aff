// SPDX-License-Identifier: MIT
// DefWindowProcA: the defaults that programs rely on. Anything not listed
// answers 0.
#include "user_state.h"

namespace platform::win32::user {
namespace {

// Returns nonzero only when the background was painted. A class without a brush returns 0, which
// tells the sender that erasing is still to be done.
LRESULT erase_background(HWND hwnd, HDC dc) {
  const Window* window = find_window(hwnd);
  if (!window || !dc) return 0;
  const HBRUSH brush = window->window_class->record.hbrBackground;
  if (!brush) return 0;
  const RECT client = client_rect(*window);
  if (is_system_color_brush(brush)) {
    // Undoes the plus one: COLOR_WINDOW + 1 is stored as 6, giving index 5 and white.
    const int index = static_cast<int>(reinterpret_cast<ULONG_PTR>(brush)) - 1;
    const HBRUSH solid = CreateSolidBrush(system_color(index));
    if (!solid) return 0;
    FillRect(dc, &client, solid);
    // Only this temporary brush is deleted. A real class brush belongs to the class.
    DeleteObject(solid);
    return 1;
  }
  return FillRect(dc, &client, brush) ? 1 : 0;
}

LRESULT set_cursor(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  const Window* window = find_window(hwnd);
  if (!window) return FALSE;
  // A parent may choose the cursor for its children first.
  if (window->child() && window->parent &&
      SendMessageA(window->parent, WM_SETCURSOR, wparam, lparam))
    return TRUE;
  // The parent's procedure may have destroyed this window during the send, so the old pointer is
  // not reused.
  window = find_window(hwnd);
  if (!window || LOWORD(lparam) != HTCLIENT) return FALSE;
  const HCURSOR cursor = window->window_class->record.hCursor;
  if (!cursor) return FALSE;  // a class without a cursor leaves it to the program
  SetCursor(cursor);
  return TRUE;
}

LRESULT system_command(HWND hwnd, WPARAM wparam) {
  // The low four bits of a WM_SYSCOMMAND wParam are reserved for the system, so 0xF063 still
  // counts as SC_CLOSE, 0xF060.
  switch (wparam & 0xFFF0) {
    case SC_CLOSE:
      SendMessageA(hwnd, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      break;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace
}  // namespace platform::win32::user

using namespace platform::win32::user;

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!find_window(hWnd)) return 0;
  switch (Msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSKEYDOWN:
      // The key may arrive at a focused child, so the command goes to the root. From there it
      // passes through WM_SYSCOMMAND and WM_CLOSE to DestroyWindow, and a procedure can step in at
      // either message.
      if (wParam == VK_F4 && (static_cast<DWORD>(lParam) & KF_ALTDOWN_LPARAM))
        SendMessageA(root_of(hWnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      return system_command(hWnd, wParam);
    case WM_ERASEBKGND:
      return erase_background(hWnd, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR:
      return set_cursor(hWnd, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Even with nothing to draw, the pair marks the area as painted. Without it WM_PAINT would
      // keep coming back.
      if (BeginPaint(hWnd, &ps)) EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ACTIVATE:
      // A window activated while minimised has 1 in the high word and does not take the focus.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(hWnd);
      return 0;
    default:
      return 0;
  }
}
