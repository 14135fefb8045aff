// SPDX-License-Identifier: MIT
// One SDL event to the host's event, if it is one the host reports. Does not
// look up windows itself: the caller passes the host's id for the event's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/host/host.h"

namespace platform::host::sdl {

// The SDL window an event is about; 0 for events about no window (quit).
std::uint32_t sdl_window_of(const SDL_Event& event);

// `window` is the host's id for sdl_window_of(event) (0 when that window is
// not ours: nothing then; a quit request is the host's). Mouse positions
// stay in window coordinates: only the host knows the letterbox.
std::optional<Event> translate_event(const SDL_Event& event, WindowId window);

}  // namespace platform::host::sdl
