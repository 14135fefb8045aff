// SPDX-License-Identifier: MIT
// USER's state: the window classes, the windows, the message queue, the
// icons and cursors, activation and focus. The program has one GUI thread, so
// one state serves as that thread's queue. Everything is reached through
// state(), never through a global that static initialisation must build.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "handle_table.h"
#include "platform/host/host.h"

namespace platform::win32::user {

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  std::string menu_name;  // when the menu is named by a string
  WNDCLASSEXA record{};   // as registered; its name pointers point into this object
  std::vector<std::uint8_t> extra;
  int window_count = 0;
};

struct Window {
  HWND handle = nullptr;
  WindowClass* window_class = nullptr;  // a class with windows cannot be unregistered
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;  // WS_VISIBLE and WS_MINIMIZE track the window's state
  DWORD ex_style = 0;
  HINSTANCE instance = nullptr;
  HMENU menu = nullptr;
  HWND parent = nullptr;  // children only; top-level windows have none
  LONG_PTR user_data = 0;
  std::vector<std::uint8_t> extra;
  RECT rect{};  // in the parent's client coordinates, or the screen's
  platform::host::WindowId host_window = 0;
  bool destroying = false;

  // Painting: a bounding rectangle stands for the update region.
  bool needs_paint = false;
  bool needs_erase = false;
  RECT update{};
  std::vector<std::uint32_t> backing;  // client pixels, 0x00RRGGBB, made on first paint
  int backing_width = 0;
  int backing_height = 0;
  HDC paint_dc = nullptr;

  bool visible() const { return (style & WS_VISIBLE) != 0; }
  bool iconic() const { return (style & WS_MINIMIZE) != 0; }
  bool child() const { return (style & WS_CHILD) != 0; }
};

struct Icon {
  bool shared = false;  // a system icon or cursor: never destroyed
  platform::host::Picture picture;
};

struct State {
  std::vector<std::unique_ptr<WindowClass>> classes;
  ATOM next_atom = 0xC000;
  HandleTable<Window> windows{HandleKind::Window};
  HandleTable<Icon> icons{HandleKind::Icon};

  std::deque<MSG> posted;
  bool quit_pending = false;
  int quit_code = 0;
  bool pumping = false;

  HWND active = nullptr;
  HWND focus = nullptr;
  HCURSOR cursor = nullptr;
  bool cursor_initialised = false;
  POINT cursor_pos{};
  bool key_down[256] = {};

  HICON system_icon = nullptr;
  HCURSOR system_arrow = nullptr;
};

State& state();

// Windows -------------------------------------------------------------------
Window* find_window(HWND hwnd);  // live, including one being destroyed
HWND root_of(HWND hwnd);         // the top-level window that holds hwnd
bool is_in_tree(HWND hwnd, HWND root);
int client_width(const Window& window);
int client_height(const Window& window);
RECT client_rect(const Window& window);
RECT window_rect_on_screen(const Window& window);
POINT client_to_screen(const Window& window, int x, int y);
// Frees the window's slot and everything it holds; no message is sent.
void release_window(HWND hwnd);

// Classes -------------------------------------------------------------------
WindowClass* find_class(LPCSTR name, HINSTANCE instance, bool any_instance);
bool is_system_color_brush(HBRUSH brush);
COLORREF system_color(int index);

// Activation and focus ------------------------------------------------------
// Makes the root of hwnd the active window, telling the window that leaves.
void activate(HWND hwnd);
// Leaves no window active if hwnd is the active one; minimized goes into the
// high word of WM_ACTIVATE.
void deactivate(HWND hwnd, bool minimized);
void minimize(HWND hwnd, bool tell_host, bool keep_active);
void restore(HWND hwnd, bool tell_host, bool activate_it);

// Painting ------------------------------------------------------------------
void invalidate_all(Window& window, bool erase);

// Queue ---------------------------------------------------------------------
// at_front: ahead of everything waiting (a character made from the key message
// just taken comes before the next key).
bool post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool at_front = false);
void drop_posted_for(HWND hwnd);
void pump_host_events();
MSG make_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Icons ---------------------------------------------------------------------
const Icon* find_icon(HICON icon);

template <class To, class From>
To handle_cast(From value) {
  return reinterpret_cast<To>(value);
}

}  // namespace platform::win32::user
