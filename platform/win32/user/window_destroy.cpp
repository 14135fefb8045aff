// SPDX-License-Identifier: MIT
// DestroyWindow: deactivation, WM_DESTROY, the children, WM_NCDESTROY, and
// the release of everything the window held.
#include <algorithm>
#include <iterator>
#include <vector>

#include "user_state.h"

namespace platform::win32::user {
namespace {

// Takes a window and its descendants down in a fixed order: mark, hide, drop activation and focus,
// WM_DESTROY, the children, WM_NCDESTROY, then release_window. DestroyWindow enters here after
// checking the handle, while reset_user_state sends no messages and releases each record directly.
// Handles rather than pointers pass between the steps, since message handlers run in between and
// may destroy windows themselves.
std::vector<HWND> children_of(HWND parent) {
  std::vector<HWND> children;
  state().windows.for_each([&](std::uintptr_t, const Window& window) {
    if (window.child() && window.parent == parent && !window.destroying)
      children.push_back(window.handle);
  });
  return children;
}

void destroy_tree(HWND hwnd) {
  Window* window = find_window(hwnd);
  if (!window || window->destroying) return;
  // Set before any message goes out, so a handler that calls DestroyWindow on this window again
  // gets FALSE instead of starting a second teardown.
  window->destroying = true;
  if (window->visible()) {
    window->style &= ~WS_VISIBLE;
    if (window->host_window) platform::host::current().show_window(window->host_window, false);
  }
  State& s = state();
  if (s.active == hwnd) deactivate(hwnd, false);
  if (s.focus && is_in_tree(s.focus, hwnd)) SetFocus(nullptr);

  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  // Walks a snapshot of handles: a child that an earlier handler already destroyed is no longer
  // found, and its call returns at once.
  for (HWND child : children_of(hwnd)) destroy_tree(child);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  release_window(hwnd);
}

}  // namespace

void release_window(HWND hwnd) {
  State& s = state();
  // The record leaves the table but lives in this local until the cleanup ends.
  std::unique_ptr<Window> window = s.windows.remove(reinterpret_cast<std::uintptr_t>(hwnd));
  if (!window) return;
  drop_posted_for(hwnd);
  if (s.active == hwnd) s.active = nullptr;
  if (s.focus == hwnd) s.focus = nullptr;
  if (window->paint_dc) DeleteDC(window->paint_dc);
  if (window->host_window) platform::host::current().destroy_window(window->host_window);
  --window->window_class->window_count;
}

}  // namespace platform::win32::user

using namespace platform::win32::user;

BOOL WINAPI DestroyWindow(HWND hWnd) {
  const Window* window = find_window(hWnd);
  if (!window || window->destroying) return FALSE;
  destroy_tree(hWnd);
  return TRUE;
}

namespace platform::win32 {

platform::host::WindowId host_window_of(HWND hwnd) {
  const user::Window* window = user::find_window(hwnd);
  // A child gets 0, just like an unknown handle.
  if (!window || window->child()) return 0;
  return window->host_window;
}

void reset_user_state() {
  user::State& s = user::state();
  // Removing rather than clearing keeps the generations, so handles from
  // before the reset stay stale after it.
  for (const auto handle : s.windows.handles())
    user::release_window(user::handle_cast<HWND>(handle));
  for (const auto handle : s.icons.handles()) s.icons.remove(handle);
  for (const auto& window_class : s.classes) {
    const HBRUSH brush = window_class->record.hbrBackground;
    if (brush && !user::is_system_color_brush(brush)) DeleteObject(brush);
  }
  // Must follow the window loop, because release_window still lowers window_count in each window's
  // class.
  s.classes.clear();
  s.posted.clear();
  s.quit_pending = false;
  s.quit_code = 0;
  s.pumping = false;
  s.active = nullptr;
  s.focus = nullptr;
  s.cursor = nullptr;
  s.cursor_initialised = false;
  s.cursor_pos = POINT{};
  std::fill(std::begin(s.key_down), std::end(s.key_down), false);
  s.system_icon = nullptr;
  s.system_arrow = nullptr;
}

}  // namespace platform::win32
