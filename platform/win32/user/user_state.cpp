// SPDX-License-Identifier: MIT
// Window look-ups and geometry shared by the USER files.
#include "user_state.h"

#include <algorithm>

namespace platform::win32::user {

State& state() {
  // Never destroyed: objects torn down at exit (the display device among
  // them) may still ask about their window.
  static State* const s = new State;
  return *s;
}

Window* find_window(HWND hwnd) {
  return state().windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
}

HWND root_of(HWND hwnd) {
  Window* window = find_window(hwnd);
  while (window && window->child()) {
    Window* parent = find_window(window->parent);
    if (!parent) break;
    window = parent;
  }
  return window ? window->handle : nullptr;
}

bool is_in_tree(HWND hwnd, HWND root) {
  for (Window* window = find_window(hwnd); window; window = find_window(window->parent)) {
    if (window->handle == root) return true;
    if (!window->child()) break;
  }
  return false;
}

namespace {

// The frame a style draws around the client area. A popup without border or
// caption has none, so its client area is the whole window.
RECT nonclient_insets(DWORD style) {
  constexpr DWORD kDialogFrame = 0x00400000u;
  LONG frame = 0;
  if (style & WS_THICKFRAME)
    frame = 4;
  else if (style & (WS_BORDER | kDialogFrame))
    frame = 1;
  const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? 18 : 0;
  return RECT{frame, frame + caption, frame, frame};
}

}  // namespace

int client_width(const Window& window) {
  const RECT insets = nonclient_insets(window.style);
  return std::max<LONG>(0, window.rect.right - window.rect.left - insets.left - insets.right);
}

int client_height(const Window& window) {
  const RECT insets = nonclient_insets(window.style);
  return std::max<LONG>(0, window.rect.bottom - window.rect.top - insets.top - insets.bottom);
}

RECT client_rect(const Window& window) {
  return RECT{0, 0, client_width(window), client_height(window)};
}

RECT window_rect_on_screen(const Window& window) {
  RECT rect = window.rect;
  if (window.child()) {
    if (const Window* parent = find_window(window.parent)) {
      const RECT parent_rect = window_rect_on_screen(*parent);
      const RECT insets = nonclient_insets(parent->style);
      const LONG dx = parent_rect.left + insets.left;
      const LONG dy = parent_rect.top + insets.top;
      rect = RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    }
  }
  return rect;
}

POINT client_to_screen(const Window& window, int x, int y) {
  const RECT rect = window_rect_on_screen(window);
  const RECT insets = nonclient_insets(window.style);
  return POINT{rect.left + insets.left + x, rect.top + insets.top + y};
}

}  // namespace platform::win32::user
