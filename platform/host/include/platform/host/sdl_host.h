// The SDL2 host: a real screen. make_default_host() answers it in the program;
// nothing here starts SDL.
#pragma once

#include <memory>

#include "platform/host/host.h"

namespace platform::host {

// A new SDL2 host. SDL video starts on the host's first window or display
// mode, not here.
std::unique_ptr<Host> make_sdl_host();

}  // namespace platform::host
