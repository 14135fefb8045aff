// SPDX-License-Identifier: MIT
// What USER offers the rest of the stand-in platform and the tests: the host
// window behind a window handle, and a clean slate between tests.
#pragma once

#include <windows.h>

#include "platform/host/host.h"

namespace platform::win32 {

// The host's window for a live top-level window; 0 for anything else (a null,
// stale or child handle). The display device needs it for exclusive mode.
platform::host::WindowId host_window_of(HWND hwnd);

// The picture that a live icon handle hands to the host; null for a stale
// handle or a cursor.
const platform::host::Picture* icon_picture(HICON icon);

// Forgets every window, class, icon and queued message without sending a
// message, and deletes the class brushes as unregistering would. Host windows
// are destroyed on the current host, so call it before installing a new one.
void reset_user_state();

}  // namespace platform::win32
