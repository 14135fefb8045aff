// SPDX-License-Identifier: MIT
// The update region and the paint cycle. A window paints into pixels of its
// own (its client area in 32-bit colour), made on the first BeginPaint; the
// host never shows them, but what a window procedure paints can be read back.
#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/win32/gdi_target.h"
#include "user_state.h"

namespace platform::win32::user {
namespace {

constexpr std::size_t kMaxBackingPixels = std::size_t{8192} * 8192;

RECT intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void add_to_update(Window& window, const RECT& area, bool erase) {
  const RECT clipped = intersect(area, client_rect(window));
  if (empty(clipped)) return;
  if (!window.needs_paint || empty(window.update)) {
    window.update = clipped;
  } else {
    window.update =
        RECT{std::min(window.update.left, clipped.left), std::min(window.update.top, clipped.top),
             std::max(window.update.right, clipped.right),
             std::max(window.update.bottom, clipped.bottom)};
  }
  window.needs_paint = true;
  window.needs_erase = window.needs_erase || erase;
}

// A device context over the window's client pixels; null when the client
// area is too large to hold.
HDC make_paint_dc(Window& window) {
  const int width = std::max(1, client_width(window));
  const int height = std::max(1, client_height(window));
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (pixels > kMaxBackingPixels) return nullptr;
  if (window.backing_width != width || window.backing_height != height) {
    try {
      window.backing.assign(pixels, 0);
    } catch (const std::bad_alloc&) {
      window.backing.clear();
      window.backing_width = window.backing_height = 0;
      return nullptr;
    }
    window.backing_width = width;
    window.backing_height = height;
  }
  platform::gdi::Target target;
  target.top_row = reinterpret_cast<std::uint8_t*>(window.backing.data());
  target.stride = static_cast<std::ptrdiff_t>(width) * 4;
  target.width = width;
  target.height = height;
  target.bit_count = 32;
  target.red_mask = 0x00FF0000u;
  target.green_mask = 0x0000FF00u;
  target.blue_mask = 0x000000FFu;
  return platform::gdi::CreateTargetDC(target);
}

}  // namespace

void invalidate_all(Window& window, bool erase) {
  add_to_update(window, client_rect(window), erase);
}

}  // namespace platform::win32::user

using namespace platform::win32::user;

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  if (!hWnd) {
    // Every top-level window, and so all of their children.
    state().windows.for_each([&](std::uintptr_t, Window& window) {
      if (!window.child()) invalidate_all(window, bErase != FALSE);
    });
    return TRUE;
  }
  Window* window = find_window(hWnd);
  if (!window) return FALSE;
  if (lpRect)
    add_to_update(*window, *lpRect, bErase != FALSE);
  else
    invalidate_all(*window, bErase != FALSE);
  return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  const Window* window = find_window(hWnd);
  if (!window) return FALSE;
  if (window->needs_paint && window->visible() && !window->iconic())
    SendMessageA(hWnd, WM_PAINT, 0, 0);
  return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  Window* window = find_window(hWnd);
  if (!window || !lpPaint) return nullptr;
  *lpPaint = PAINTSTRUCT{};
  if (window->paint_dc) {
    DeleteDC(window->paint_dc);
    window->paint_dc = nullptr;
  }
  // Validated first, so a window that fails to paint is not asked forever.
  const bool erase = window->needs_erase;
  lpPaint->rcPaint = window->needs_paint ? window->update : RECT{};
  window->needs_paint = false;
  window->needs_erase = false;
  window->update = RECT{};

  const HDC dc = make_paint_dc(*window);
  if (!dc) return nullptr;
  window->paint_dc = dc;
  lpPaint->hdc = dc;
  if (erase)
    lpPaint->fErase =
        SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  Window* window = find_window(hWnd);
  if (!window || !lpPaint) return FALSE;
  if (lpPaint->hdc && lpPaint->hdc == window->paint_dc) {
    DeleteDC(window->paint_dc);
    window->paint_dc = nullptr;
  }
  return TRUE;
}
