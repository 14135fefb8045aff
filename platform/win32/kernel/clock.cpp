// SPDX-License-Identifier: MIT
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/host/host.h"

// Reads the time from the current host, while Sleep blocks the calling thread for real time.
DWORD WINAPI GetTickCount(void) { return platform::host::current().now_ms(); }

void WINAPI Sleep(DWORD dwMilliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
