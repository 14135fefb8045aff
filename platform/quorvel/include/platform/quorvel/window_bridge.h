// Quorvel sees windows as HWNDs, the host as its own window ids. USER32,
// which owns both, installs the mapping; until then every window maps to 0,
// which the hosts read as "the program's window".
#pragma once

#include <windows.h>

#include <functional>

#include "platform/host/host.h"

namespace platform::quorvel {

using WindowResolver = std::function<platform::host::WindowId(HWND)>;

// An empty resolver brings back the default (every window maps to 0).
void set_window_resolver(WindowResolver resolver);
platform::host::WindowId resolve_window(HWND window);

// Whether a window handle may be given to the device for exclusive mode.
bool window_is_valid(HWND window);

}  // namespace platform::quorvel
