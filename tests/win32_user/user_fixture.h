// SPDX-License-Identifier: MIT
// A fixture for USER tests: a fresh headless host and USER state per test, a
// window class whose procedure records every message, and helpers to read
// the record back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/host/headless.h"
#include "platform/win32/user_hooks.h"

namespace user_test {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

inline std::vector<Seen>& seen() {
  static std::vector<Seen> log;
  return log;
}

// Answers for particular messages instead of DefWindowProcA's.
inline std::map<UINT, LRESULT>& answers() {
  static std::map<UINT, LRESULT> table;
  return table;
}

// Runs inside the procedure for one message, before the answer is chosen.
inline std::map<UINT, std::function<void(HWND, WPARAM, LPARAM)>>& hooks() {
  static std::map<UINT, std::function<void(HWND, WPARAM, LPARAM)>> table;
  return table;
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  seen().push_back({hwnd, message, wparam, lparam});
  if (auto hook = hooks().find(message); hook != hooks().end()) hook->second(hwnd, wparam, lparam);
  if (auto answer = answers().find(message); answer != answers().end()) return answer->second;
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

inline constexpr const char* kClassName = "User Test Class";

inline HINSTANCE test_instance() { return GetModuleHandleA(nullptr); }

inline WNDCLASSEXA class_record(const char* name = kClassName, HBRUSH brush = nullptr) {
  WNDCLASSEXA wc{};
  wc.cbSize = WNDCLASSEXA_DOCUMENTED_SIZE;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = test_instance();
  wc.hbrBackground = brush;
  wc.lpszClassName = name;
  return wc;
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::win32::reset_user_state();
    host_ = &platform::host::install_headless();
    seen().clear();
    answers().clear();
    hooks().clear();
  }

  void TearDown() override {
    hooks().clear();
    answers().clear();
    platform::win32::reset_user_state();
  }

  ATOM register_class(HBRUSH brush = nullptr, const char* name = kClassName) {
    const WNDCLASSEXA wc = class_record(name, brush);
    return RegisterClassExA(&wc);
  }

  HWND create(DWORD style = WS_POPUP, int w = 64, int h = 48, HWND parent = nullptr, int x = 0,
              int y = 0, const char* class_name = kClassName) {
    return CreateWindowExA(0, class_name, "Test", style, x, y, w, h, parent, nullptr,
                           test_instance(), nullptr);
  }

  // The messages one window received, in order.
  std::vector<UINT> messages_to(HWND hwnd) const {
    std::vector<UINT> out;
    for (const Seen& s : seen())
      if (s.hwnd == hwnd) out.push_back(s.message);
    return out;
  }

  // The wParams of every WM_ACTIVATE that one window received.
  std::vector<WPARAM> activations_of(HWND hwnd) const {
    std::vector<WPARAM> out;
    for (const Seen& s : seen())
      if (s.hwnd == hwnd && s.message == WM_ACTIVATE) out.push_back(s.wparam);
    return out;
  }

  // Takes and dispatches every waiting message, as a message loop would.
  int drain() {
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      if (count > 100000) {
        ADD_FAILURE() << "the queue never ran empty";
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      ++count;
    }
    return count;
  }

  const platform::host::HeadlessHost::WindowState* host_window(HWND hwnd) const {
    const auto id = platform::win32::host_window_of(hwnd);
    for (const auto& w : host_->windows())
      if (w.id == id) return &w;
    return nullptr;
  }

  platform::host::HeadlessHost* host_ = nullptr;
};

}  // namespace user_test
