// SPDX-License-Identifier: MIT
#include "platform/quorvel/window_bridge.h"

#include <utility>

#include "platform/win32/user_hooks.h"

namespace platform::quorvel {

namespace {
// Turns an HWND into the host's window id, through the resolver if one is set, else by the win32
// lookup; the resolver is never freed, so it stays usable during static destruction.
WindowResolver& resolver() {
  static WindowResolver* r = new WindowResolver;
  return *r;
}
}  // namespace

void set_window_resolver(WindowResolver r) { resolver() = std::move(r); }

platform::host::WindowId resolve_window(HWND window) {
  const WindowResolver& r = resolver();
  return r ? r(window) : platform::win32::host_window_of(window);
}

}  // namespace platform::quorvel
