// SPDX-License-Identifier: MIT
// TranslateMessage: key-down messages of character keys become WM_CHAR (or
// WM_SYSCHAR with Alt), on a US layout. Shift and Ctrl are read from the key
// state that host key events keep.
#include "user_state.h"

namespace platform::win32::user {
namespace {

// 0 when the key makes no character.
int character_of(int vk, bool shift, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return vk - 'A' + 1;
    return shift ? vk : vk - 'A' + 'a';
  }
  if (vk >= '0' && vk <= '9') {
    static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
    return shift ? kShiftedDigits[vk - '0'] : vk;
  }
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_ESCAPE:
      return 0x1B;
    default:
      return 0;
  }
}

}  // namespace
}  // namespace platform::win32::user

using namespace platform::win32::user;

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg) return FALSE;
  if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) return FALSE;
  if (lpMsg->wParam > 0xFF) return FALSE;
  const State& s = state();
  const int ch =
      character_of(static_cast<int>(lpMsg->wParam), s.key_down[VK_SHIFT], s.key_down[VK_CONTROL]);
  if (ch == 0) return FALSE;
  const UINT message = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  return post(lpMsg->hwnd, message, static_cast<WPARAM>(ch), lpMsg->lParam, true) ? TRUE : FALSE;
}
