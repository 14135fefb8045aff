// SPDX-License-Identifier: MIT
// CreateWindowExA: the window record, its host window, WM_NCCREATE and
// WM_CREATE, and the show that WS_VISIBLE asks for.
#include <algorithm>

#include "platform/startup_failure.h"

#include "user_state.h"

namespace platform::win32::user {
namespace {

// Bounds position and size separately, so a right or bottom edge is at most 65534 and the sums in
// initial_rect cannot overflow.
constexpr int kMaxCoordinate = 32767;

int clamp_size(int value) { return std::clamp(value, 0, kMaxCoordinate); }

RECT initial_rect(DWORD style, int x, int y, int width, int height) {
  const bool overlapped = (style & (WS_POPUP | WS_CHILD)) == 0;
  // The defaults are resolved before clamping, which would turn CW_USEDEFAULT, the lowest int,
  // into -32767. A default x discards y, and a default width discards height: an overlapped window
  // with both gets 0, 0, 640, 480, while a popup or child gets an empty rectangle.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = overlapped ? 640 : 0;
    height = overlapped ? 480 : 0;
  }
  x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
  y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
  return RECT{x, y, x + clamp_size(width), y + clamp_size(height)};
}

// Falls back to the class's small icon when the large one is missing or has no picture; with
// neither, the host is not called.
void hand_icon_to_host(const Window& window) {
  const WNDCLASSEXA& record = window.window_class->record;
  const Icon* icon = find_icon(record.hIcon);
  if (!icon || icon->picture.argb.empty()) icon = find_icon(record.hIconSm);
  if (icon && !icon->picture.argb.empty())
    platform::host::current().set_window_icon(window.host_window, icon->picture);
}

}  // namespace
}  // namespace platform::win32::user

using namespace platform::win32::user;

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                            int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                            HINSTANCE hInstance, LPVOID lpParam) {
  WindowClass* window_class = find_class(lpClassName, hInstance, true);
  if (!window_class) return nullptr;
  const bool child = (dwStyle & WS_CHILD) != 0;
  if (child && !find_window(hWndParent)) return nullptr;
  // A top-level window may name no parent, but one that is named must be live.
  if (!child && hWndParent && !find_window(hWndParent)) return nullptr;

  auto window = std::make_unique<Window>();
  window->window_class = window_class;
  window->proc = window_class->record.lpfnWndProc;
  window->title = lpWindowName ? lpWindowName : "";
  // Visibility and minimised state are the window's own, set by showing it.
  window->style = dwStyle & ~(WS_VISIBLE | WS_MINIMIZE);
  window->ex_style = dwExStyle;
  window->instance = hInstance;
  window->menu = hMenu;
  // For a top-level window hWndParent is not kept in the record; the procedure still sees it in
  // CREATESTRUCTA.
  window->parent = child ? hWndParent : nullptr;
  window->rect = initial_rect(dwStyle, X, Y, nWidth, nHeight);
  window->extra.assign(static_cast<std::size_t>(window_class->record.cbWndExtra), 0);

  State& s = state();
  // Taken before the move, since the table owns the window afterwards. The pointer is used only
  // until the first message, because a procedure may destroy the window; from then on the code
  // goes by hwnd.
  Window* record = window.get();
  const auto value = s.windows.add(std::move(window));
  if (value == 0) return nullptr;
  const HWND hwnd = handle_cast<HWND>(value);
  record->handle = hwnd;
  ++window_class->window_count;

  // The host window exists before the first message, so a window procedure
  // may take the screen over from WM_CREATE.
  if (!child) {
    const RECT& r = record->rect;
    record->host_window = platform::host::current().create_window(
        {record->title, static_cast<int>(r.left), static_cast<int>(r.top),
         static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)});
    if (record->host_window == 0) {
      // The host may have said why already; the first reason stays.
      platform::startup::note_failure("the display could not make the window \"" + record->title +
                                      "\"");
      // No message has been sent yet, so the procedure is owed no WM_NCDESTROY.
      release_window(hwnd);
      return nullptr;
    }
    hand_icon_to_host(*record);
  }

  // Position and size are the resolved ones from the record, while style, name and parent are as
  // the caller passed them, so WS_VISIBLE is still seen here. The structure is a local, valid only
  // during the two messages below.
  CREATESTRUCTA create{};
  create.lpCreateParams = lpParam;
  create.hInstance = hInstance;
  create.hMenu = hMenu;
  create.hwndParent = hWndParent;
  create.x = static_cast<int>(record->rect.left);
  create.y = static_cast<int>(record->rect.top);
  create.cx = static_cast<int>(record->rect.right - record->rect.left);
  create.cy = static_cast<int>(record->rect.bottom - record->rect.top);
  create.style = static_cast<LONG>(dwStyle);
  create.lpszName = lpWindowName;
  create.lpszClass = lpClassName;
  create.dwExStyle = dwExStyle;
  const auto create_param = reinterpret_cast<LPARAM>(&create);

  // Zero refuses the window. As WM_CREATE was never sent, only WM_NCDESTROY follows, and only if
  // the procedure has not already destroyed the window.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, create_param)) {
    if (find_window(hwnd)) {
      SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
      release_window(hwnd);
    }
    return nullptr;
  }
  if (!find_window(hwnd)) return nullptr;
  // Here only -1 means refusal, and the window is taken down through DestroyWindow instead of
  // being released directly.
  if (SendMessageA(hwnd, WM_CREATE, 0, create_param) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!find_window(hwnd)) return nullptr;  // the procedure destroyed it itself

  // Reads the caller's dwStyle, because both bits were stripped from the record's style.
  if (dwStyle & WS_VISIBLE)
    ShowWindow(hwnd, (dwStyle & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW);
  // Showing can run the window procedure again, so the handle is looked up once more before it is
  // returned.
  return find_window(hwnd) ? hwnd : nullptr;
}
