// SPDX-License-Identifier: MIT
// The SDL2 host: a real screen. make_default_host() answers it in the program;
// nothing here starts SDL.
#pragma once

#include <memory>

#include "platform/host/host.h"

namespace platform::host {

struct SdlHostOptions {
  // The display's refresh rate to pace by instead of what the display
  // reports (0: the display's). Lets a tool try a 144 Hz monitor on any.
  int display_refresh_hz = 0;
};

// A new SDL2 host. SDL video starts on the host's first window, not here.
std::unique_ptr<Host> make_sdl_host(const SdlHostOptions& options = {});

}  // namespace platform::host
