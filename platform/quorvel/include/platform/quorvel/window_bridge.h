// SPDX-License-Identifier: MIT
// Quorvel sees windows as HWNDs, the host as its own window ids. By default
// USER32 maps one to the other; a test may install its own mapping.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/host/host.h"

namespace platform::quorvel {

using WindowResolver = std::function<platform::host::WindowId(HWND)>;

// An empty resolver brings back USER32's mapping.
void set_window_resolver(WindowResolver resolver);
platform::host::WindowId resolve_window(HWND window);

// Whether a window handle may be given to the device for exclusive mode.
bool window_is_valid(HWND window);

}  // namespace platform::quorvel
