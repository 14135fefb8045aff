// SPDX-License-Identifier: MIT
// The thread's message queue: posted messages in order, then the quit
// message, then WM_PAINT for a window that needs painting. Host events are
// turned into messages before each look at the queue.
#include <algorithm>

#include "platform/settings/settings.h"
#include "user_state.h"

namespace platform::win32::user {
namespace {

// A queue that nobody reads must not grow without bound.
constexpr std::size_t kMaxPosted = 10000;

// PeekMessageA's filter for the messages posted to the thread itself.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

bool window_matches(HWND message_hwnd, HWND filter) {
  if (!filter) return true;
  if (filter == kThreadOnly) return message_hwnd == nullptr;
  return message_hwnd && is_in_tree(message_hwnd, filter);
}

bool range_matches(UINT message, UINT min, UINT max) {
  // The quit message passes every range, so a filtered loop still ends.
  if (message == WM_QUIT || (min == 0 && max == 0)) return true;
  return message >= min && message <= max;
}

// With the user's quiet background: how long an empty look at the queue may
// wait for a message while none of our windows is active. The program's
// loop polls without pause by design; a short wait costs a message at most
// this much delay while nothing of ours is in front.
constexpr std::chrono::milliseconds kRestingWait(10);

bool may_rest() {
  const State& s = state();
  return platform::settings::current().background == platform::settings::Background::Rest &&
         s.active == nullptr;
}

bool peek(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  pump_host_events();
  State& s = state();
  for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
    if (!window_matches(it->hwnd, filter) || !range_matches(it->message, min, max)) continue;
    *out = *it;
    if (remove) s.posted.erase(it);
    return true;
  }
  if (s.quit_pending) {
    *out = make_message(nullptr, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0);
    if (remove) s.quit_pending = false;
    return true;
  }
  if (!range_matches(WM_PAINT, min, max) || filter == kThreadOnly) return false;
  // WM_PAINT stays until the window is validated, whatever the flags say.
  HWND paint = nullptr;
  s.windows.for_each([&](std::uintptr_t, const Window& window) {
    if (!paint && window.needs_paint && !window.destroying &&
        window_matches(window.handle, filter) && IsWindowVisible(window.handle) &&
        !IsIconic(root_of(window.handle)))
      paint = window.handle;
  });
  if (!paint) return false;
  *out = make_message(paint, WM_PAINT, 0, 0);
  return true;
}

}  // namespace

MSG make_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wparam;
  msg.lParam = lparam;
  msg.time = platform::host::current().now_ms();
  msg.pt = state().cursor_pos;
  return msg;
}

bool post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool at_front) {
  State& s = state();
  if (s.posted.size() >= kMaxPosted) return false;
  const MSG msg = make_message(hwnd, message, wparam, lparam);
  if (at_front)
    s.posted.push_front(msg);
  else
    s.posted.push_back(msg);
  return true;
}

void drop_posted_for(HWND hwnd) {
  std::erase_if(state().posted, [&](const MSG& msg) { return msg.hwnd == hwnd; });
}

}  // namespace platform::win32::user

using namespace platform::win32::user;

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !find_window(hWnd)) return FALSE;
  return post(hWnd, Msg, wParam, lParam) ? TRUE : FALSE;
}

void WINAPI PostQuitMessage(int nExitCode) {
  State& s = state();
  s.quit_pending = true;
  s.quit_code = nExitCode;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
  if (!lpMsg) return FALSE;
  if (hWnd && hWnd != kThreadOnly && !find_window(hWnd)) return FALSE;
  const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  if (peek(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return TRUE;
  if (!may_rest()) return FALSE;
  // Only when the call returns changes: it still answers what the queue
  // holds, now or once the wait is over.
  platform::host::current().wait_events(kRestingWait);
  if (hWnd && hWnd != kThreadOnly && !find_window(hWnd)) return FALSE;
  return peek(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) return -1;
  for (;;) {
    // Checked on every pass: the filter window may go away while we wait.
    if (hWnd && hWnd != kThreadOnly && !find_window(hWnd)) return -1;
    if (peek(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true))
      return lpMsg->message == WM_QUIT ? 0 : 1;
    platform::host::current().wait_events(std::chrono::milliseconds(100));
  }
}
