// SPDX-License-Identifier: MIT
// Activation, focus and the show states. A window procedure may destroy or
// re-activate windows from any message sent here, so every handle is looked
// up again after each send.
#include "user_state.h"

namespace platform::win32::user {
namespace {

// Builds the WM_ACTIVATE wParam: the state code in the low word, and 1 in the high word when the
// window is minimised. A window that is gone counts as not minimised.
WPARAM activate_wparam(int state_code, HWND hwnd) {
  const Window* window = find_window(hwnd);
  return MAKEWPARAM(state_code, window && window->iconic() ? 1 : 0);
}

void drop_focus_from(HWND root) {
  const State& s = state();
  if (s.focus && is_in_tree(s.focus, root)) SetFocus(nullptr);
}

// Looks the window up itself, so callers may use it after sends that could have destroyed the
// window. A minimised window reports a size of 0 by 0.
void send_size(HWND hwnd, WPARAM kind) {
  const Window* window = find_window(hwnd);
  if (!window) return;
  const LPARAM size =
      kind == SIZE_MINIMIZED ? 0 : MAKELPARAM(client_width(*window), client_height(*window));
  SendMessageA(hwnd, WM_SIZE, kind, size);
}

}  // namespace

// Only the root of a window's tree becomes active, so passing a child activates its root.
void activate(HWND hwnd) {
  State& s = state();
  const HWND root = root_of(hwnd);
  if (!root) return;
  const HWND previous = s.active;
  if (previous == root) return;
  // Stored before any message goes out, so a procedure that asks for the active window sees the
  // new one, and a nested activate() of the same root returns at once.
  s.active = root;
  if (find_window(previous)) {
    SendMessageA(previous, WM_ACTIVATE, activate_wparam(WA_INACTIVE, previous),
                 reinterpret_cast<LPARAM>(root));
    // Focus left inside the old tree is cleared before the new root hears WM_ACTIVATE, whose
    // default handling then sets the focus there.
    drop_focus_from(previous);
  }
  // The messages above may have activated another window or destroyed this one. In either case the
  // outer call stops here.
  if (s.active == root && find_window(root))
    SendMessageA(root, WM_ACTIVATE, activate_wparam(WA_ACTIVE, root),
                 reinterpret_cast<LPARAM>(find_window(previous) ? previous : nullptr));
}

// Does nothing unless hwnd itself is the active window, so a child handle or a late host event has
// no effect.
void deactivate(HWND hwnd, bool minimized) {
  State& s = state();
  if (!hwnd || s.active != hwnd) return;
  s.active = nullptr;
  SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized ? 1 : 0), 0);
  drop_focus_from(hwnd);
}

// tell_host is false when the host itself reported the change, which keeps the request from going
// back to it. keep_active leaves activation as it is.
void minimize(HWND hwnd, bool tell_host, bool keep_active) {
  Window* window = find_window(hwnd);
  if (!window || window->iconic()) return;
  window->style |= WS_MINIMIZE | WS_VISIBLE;
  if (tell_host && window->host_window)
    platform::host::current().minimize_window(window->host_window);
  // From here on the window pointer may dangle, since deactivate() sends messages. Only the handle
  // is used afterwards.
  if (!keep_active) deactivate(hwnd, true);
  send_size(hwnd, SIZE_MINIMIZED);
}

// The counterpart of minimize(), and a no-op for a window that is not minimised. The style bit is
// cleared first, so WM_ACTIVATE no longer reports the window as minimised.
void restore(HWND hwnd, bool tell_host, bool activate_it) {
  Window* window = find_window(hwnd);
  if (!window || !window->iconic()) return;
  window->style &= ~WS_MINIMIZE;
  invalidate_all(*window, true);
  if (tell_host && window->host_window)
    platform::host::current().show_window(window->host_window, true);
  if (activate_it && !window->child()) activate(hwnd);
  send_size(hwnd, SIZE_RESTORED);
}

}  // namespace platform::win32::user

using namespace platform::win32::user;

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  Window* window = find_window(hWnd);
  if (!window) return FALSE;
  const BOOL was_visible = window->visible() ? TRUE : FALSE;
  const bool top_level = !window->child();

  // Looks the window up afresh and returns early if it is already visible, so each case can call
  // it unconditionally.
  auto show = [&] {
    Window* w = find_window(hWnd);
    if (!w || w->visible()) return;
    w->style |= WS_VISIBLE;
    invalidate_all(*w, true);
    if (w->host_window) platform::host::current().show_window(w->host_window, true);
  };

  switch (nCmdShow) {
    case SW_HIDE:
      if (!was_visible) return FALSE;
      window->style &= ~WS_VISIBLE;
      if (window->host_window) platform::host::current().show_window(window->host_window, false);
      deactivate(hWnd, false);
      // deactivate() drops the focus only when hWnd was the active window. Hiding a child that
      // holds the focus needs this separate check.
      if (state().focus && is_in_tree(state().focus, hWnd)) SetFocus(nullptr);
      break;
    case SW_SHOW:
      // Shows the window in its current state, minimised or not.
      show();
      if (top_level) activate(hWnd);
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      show();
      // restore() activates a top-level window itself, so activate() is called directly only when
      // there was nothing to restore.
      if (IsIconic(hWnd))
        restore(hWnd, true, true);
      else if (top_level)
        activate(hWnd);
      break;
    case SW_SHOWNOACTIVATE:
      show();
      restore(hWnd, true, false);
      break;
    case SW_SHOWNA:
      show();
      break;
    case SW_MINIMIZE:
      show();
      minimize(hWnd, true, false);
      break;
    case SW_SHOWMINIMIZED:
      // Minimised, yet the active window: WM_ACTIVATE says both.
      show();
      // Minimising comes first, so that activate_wparam() finds the window iconic and sets the
      // high word.
      minimize(hWnd, true, true);
      if (top_level) activate(hWnd);
      break;
    case SW_SHOWMINNOACTIVE:
      show();
      // keep_active is true here because this command must not change which window is active, even
      // if it is this one.
      minimize(hWnd, true, true);
      break;
    default:
      return FALSE;
  }
  return was_visible;
}

HWND WINAPI GetActiveWindow(void) { return state().active; }

// Null deactivates the current window. An unknown handle returns null and changes nothing.
HWND WINAPI SetActiveWindow(HWND hWnd) {
  State& s = state();
  const HWND previous = s.active;
  if (!hWnd) {
    deactivate(previous, false);
    return previous;
  }
  if (!find_window(hWnd)) return nullptr;
  activate(hWnd);
  return previous;
}

HWND WINAPI GetFocus(void) { return state().focus; }

HWND WINAPI SetFocus(HWND hWnd) {
  State& s = state();
  const HWND previous = s.focus;
  if (hWnd && !find_window(hWnd)) return nullptr;
  if (previous == hWnd) return previous;
  // The new focus is stored before WM_KILLFOCUS, so a GetFocus call in that handler already
  // answers with the new window.
  s.focus = hWnd;
  if (find_window(previous))
    SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus or destroyed hWnd, and then WM_SETFOCUS
  // would be untrue. A previous window that died is reported as null.
  if (hWnd && s.focus == hWnd && find_window(hWnd))
    SendMessageA(hWnd, WM_SETFOCUS,
                 reinterpret_cast<WPARAM>(find_window(previous) ? previous : nullptr), 0);
  return previous;
}
