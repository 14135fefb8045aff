// SPDX-License-Identifier: MIT
// The program's host is the SDL2 one. Does nothing else: kept apart from the
// host so that a test can link the SDL host without taking over
// make_default_host().
#include "platform/host/sdl_host.h"

namespace platform::host {

std::unique_ptr<Host> make_default_host() { return make_sdl_host(); }

}  // namespace platform::host
