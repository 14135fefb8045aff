#include "platform/quorvel/window_bridge.h"

#include <utility>

namespace platform::quorvel {

namespace {
WindowResolver& resolver() {
  static WindowResolver* r = new WindowResolver;
  return *r;
}
}  // namespace

void set_window_resolver(WindowResolver r) { resolver() = std::move(r); }

platform::host::WindowId resolve_window(HWND window) {
  const WindowResolver& r = resolver();
  return r ? r(window) : 0;
}

}  // namespace platform::quorvel
