// SPDX-License-Identifier: MIT
// Host events become messages. Activation changes are sent at once, as the
// desktop sends them; input is posted in arrival order. The close button
// arrives as the system command, so a window procedure sees a click on it and
// Alt+F4 alike.
#include "user_state.h"

namespace platform::win32::user {
namespace {

constexpr WPARAM kMkShift = 0x0004;
constexpr WPARAM kMkControl = 0x0008;

HWND window_of_host(platform::host::WindowId id) {
  if (id == 0) return nullptr;
  HWND found = nullptr;
  state().windows.for_each([&](std::uintptr_t, const Window& window) {
    if (!found && !window.child() && !window.destroying && window.host_window == id)
      found = window.handle;
  });
  return found;
}

// Keys go to the focus window when it lies in the window the host named.
HWND key_target(HWND hwnd) {
  const State& s = state();
  if (s.focus && (!hwnd || is_in_tree(s.focus, hwnd))) return s.focus;
  return hwnd ? hwnd : s.active;
}

void on_key(const platform::host::Event& event, HWND hwnd, bool down) {
  if (event.virtual_key <= 0 || event.virtual_key > 0xFF) return;
  State& s = state();
  const auto vk = static_cast<std::size_t>(event.virtual_key);
  const bool was_down = s.key_down[vk];
  s.key_down[vk] = down;
  const HWND target = key_target(hwnd);
  if (!target) return;
  // Repeat count 1; bit 29 Alt held; bit 30 the key was down; bit 31 released.
  DWORD bits = 1;
  if (event.alt) bits |= KF_ALTDOWN_LPARAM;
  if (was_down || !down) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;
  const UINT message =
      event.alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  post(target, message, static_cast<WPARAM>(event.virtual_key), static_cast<LPARAM>(bits));
}

void on_mouse_move(const platform::host::Event& event, HWND hwnd) {
  State& s = state();
  if (const Window* window = find_window(hwnd))
    s.cursor_pos = client_to_screen(*window, event.x, event.y);
  SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  if (!find_window(hwnd)) return;
  WPARAM keys = 0;
  if (s.key_down[VK_SHIFT]) keys |= kMkShift;
  if (s.key_down[VK_CONTROL]) keys |= kMkControl;
  const LPARAM position = MAKELPARAM(event.x, event.y);
  // Moves pile up while nobody reads the queue; only the latest counts.
  if (!s.posted.empty() && s.posted.back().message == WM_MOUSEMOVE &&
      s.posted.back().hwnd == hwnd) {
    s.posted.back() = make_message(hwnd, WM_MOUSEMOVE, keys, position);
    return;
  }
  post(hwnd, WM_MOUSEMOVE, keys, position);
}

class HostEventSink final : public platform::host::Listener {
 public:
  void on_host_event(const platform::host::Event& event) override {
    using Kind = platform::host::Event::Kind;
    const HWND hwnd = window_of_host(event.window);
    switch (event.kind) {
      case Kind::FocusGained:
        if (hwnd) activate(hwnd);
        break;
      case Kind::FocusLost:
        if (hwnd) deactivate(hwnd, false);
        break;
      case Kind::Minimized:
        if (hwnd) minimize(hwnd, false, false);
        break;
      case Kind::Restored:
        if (hwnd) restore(hwnd, false, true);
        break;
      case Kind::CloseRequested:
        if (hwnd) post(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case Kind::KeyDown:
        on_key(event, hwnd, true);
        break;
      case Kind::KeyUp:
        on_key(event, hwnd, false);
        break;
      case Kind::MouseMove:
        if (hwnd) on_mouse_move(event, hwnd);
        break;
    }
  }
};

HostEventSink& sink() {
  // Never destroyed: a host torn down at exit may still hold the pointer.
  static HostEventSink* const instance = new HostEventSink;
  return *instance;
}

}  // namespace

void pump_host_events() {
  State& s = state();
  // A window procedure that looks at the queue while an event is being
  // turned into messages must not start another pump inside this one.
  if (s.pumping) return;
  s.pumping = true;
  platform::host::Host& host = platform::host::current();
  // Joined on every pump: a test may have installed a fresh host.
  host.add_listener(&sink());
  host.pump_events();
  state().pumping = false;
}

}  // namespace platform::win32::user
