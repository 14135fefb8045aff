// SPDX-License-Identifier: MIT
#include <windows.h>

#include "platform/quorvel/window_bridge.h"
#include "platform/win32/user_hooks.h"

namespace platform::quorvel {

// Exclusive mode is taken on a live top-level window, which the host shows.
bool window_is_valid(HWND window) {
  return IsWindow(window) && platform::win32::host_window_of(window) != 0;
}

}  // namespace platform::quorvel
