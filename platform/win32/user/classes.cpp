// SPDX-License-Identifier: MIT
// Window classes: registration, look-up by name or atom, the class record.
#include <algorithm>
#include <cstring>

#include "user_state.h"

namespace platform::win32::user {
namespace {

constexpr std::size_t kMaxClassName = 256;
constexpr int kMaxExtraBytes = 4096;

// Folds only A to Z, so the result does not depend on the locale and bytes above 0x7F must match
// exactly.
bool same_name(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// A name that is really a small integer is compared as an atom. It must not reach same_name(),
// which would read it as a string.
bool matches(const WindowClass& window_class, LPCSTR name) {
  if (IS_INTRESOURCE(name))
    return window_class.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return same_name(window_class.name, name);
}

}  // namespace

// A class registered by the given instance wins at once. With any_instance, the first match from
// another instance is remembered and returned only if no exact one turns up. The pointer is
// borrowed from the class list and dies when the class is unregistered.
WindowClass* find_class(LPCSTR name, HINSTANCE instance, bool any_instance) {
  if (!name) return nullptr;
  WindowClass* fallback = nullptr;
  for (const auto& window_class : state().classes) {
    if (!matches(*window_class, name)) continue;
    if (window_class->record.hInstance == instance) return window_class.get();
    if (any_instance && !fallback) fallback = window_class.get();
  }
  return fallback;
}

// A class brush may be a system colour index plus one instead of a brush.
bool is_system_color_brush(HBRUSH brush) {
  // Values 1 to 31 stand for colour indices 0 to 30. Zero means no brush and is not counted as a
  // colour.
  const auto value = reinterpret_cast<ULONG_PTR>(brush);
  return value >= 1 && value <= 31;
}

COLORREF system_color(int index) {
  switch (index) {
    case COLOR_BACKGROUND:
      return RGB(0, 0, 0);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    default:
      return RGB(192, 192, 192);
  }
}

}  // namespace platform::win32::user

using namespace platform::win32::user;

// All checks run before anything is stored, so a refused registration returns 0 and leaves the
// class list and the atom counter untouched.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx) {
  if (!lpwcx) return 0;
  if (lpwcx->cbSize != WNDCLASSEXA_DOCUMENTED_SIZE && lpwcx->cbSize != sizeof(WNDCLASSEXA))
    return 0;
  if (!lpwcx->lpfnWndProc) return 0;
  const LPCSTR name = lpwcx->lpszClassName;
  if (!name || IS_INTRESOURCE(name) || name[0] == '\0') return 0;
  if (std::strlen(name) > kMaxClassName) return 0;
  if (lpwcx->cbClsExtra < 0 || lpwcx->cbClsExtra > kMaxExtraBytes || lpwcx->cbWndExtra < 0 ||
      lpwcx->cbWndExtra > kMaxExtraBytes)
    return 0;
  State& s = state();
  // Only a class of the same instance blocks the name. Another instance may register the same one.
  if (find_class(name, lpwcx->hInstance, false)) return 0;
  if (s.next_atom == 0) return 0;  // every atom handed out

  auto window_class = std::make_unique<WindowClass>();
  window_class->atom = s.next_atom++;
  // The record is copied whole and its string pointers are then turned to the class's own copies,
  // so the caller may free its strings. The class lives on the heap behind a unique_ptr, so these
  // pointers stay valid when the list grows.
  window_class->name = name;
  window_class->record = *lpwcx;
  window_class->record.cbSize = sizeof(WNDCLASSEXA);
  window_class->record.lpszClassName = window_class->name.c_str();
  // A menu given as an integer id is not a string and stays in the record as it came.
  if (lpwcx->lpszMenuName && !IS_INTRESOURCE(lpwcx->lpszMenuName)) {
    window_class->menu_name = lpwcx->lpszMenuName;
    window_class->record.lpszMenuName = window_class->menu_name.c_str();
  }
  window_class->extra.assign(static_cast<std::size_t>(lpwcx->cbClsExtra), 0);
  // Read now because window_class is empty after the move below.
  const ATOM atom = window_class->atom;
  s.classes.push_back(std::move(window_class));
  return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
  WindowClass* window_class = find_class(lpClassName, hInstance, false);
  // Live windows keep a pointer to their class, so it cannot go while any of them remain.
  if (!window_class || window_class->window_count > 0) return FALSE;
  // The class owns its brush from registration on.
  const HBRUSH brush = window_class->record.hbrBackground;
  // A colour index is not a GDI object, so only a real brush is deleted. This comes before the
  // erase, which frees the class.
  if (brush && !is_system_color_brush(brush)) DeleteObject(brush);
  std::erase_if(state().classes, [&](const auto& c) { return c.get() == window_class; });
  return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, WNDCLASSEXA* lpwcx) {
  if (!lpwcx) return FALSE;
  const WindowClass* window_class = find_class(lpszClass, hInstance, false);
  if (!window_class) return FALSE;
  *lpwcx = window_class->record;
  // The record answers with the caller's own name pointer, as the class is
  // known by that name.
  lpwcx->lpszClassName = lpszClass;
  // The atom serves as the true result. It is nonzero because registration refuses to hand out
  // atom 0.
  return window_class->atom;
}

// The GCLP_ indices are negative and select fields of the record, while indices from 0 up are byte
// offsets into the class's extra bytes.
ULONG_PTR WINAPI GetClassLongPtrA(HWND hWnd, int nIndex) {
  const Window* window = find_window(hWnd);
  if (!window) return 0;
  const WindowClass& window_class = *window->window_class;
  const WNDCLASSEXA& record = window_class.record;
  switch (nIndex) {
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(record.hbrBackground);
    case GCLP_HICON:
      return reinterpret_cast<ULONG_PTR>(record.hIcon);
    case GCLP_HICONSM:
      return reinterpret_cast<ULONG_PTR>(record.hIconSm);
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(record.hCursor);
    case GCLP_WNDPROC:
      return reinterpret_cast<ULONG_PTR>(record.lpfnWndProc);
    default:
      break;
  }
  // The whole value must fit. With 16 extra bytes and an 8-byte ULONG_PTR, index 8 is accepted and
  // index 9 is not. The sign test comes first because a negative index would turn huge in the
  // cast.
  if (nIndex >= 0 &&
      static_cast<std::size_t>(nIndex) + sizeof(ULONG_PTR) <= window_class.extra.size()) {
    ULONG_PTR value = 0;
    // memcpy is used because the index need not be aligned for a ULONG_PTR.
    std::memcpy(&value, window_class.extra.data() + nIndex, sizeof value);
    return value;
  }
  return 0;
}
