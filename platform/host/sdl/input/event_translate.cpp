// SPDX-License-Identifier: MIT
// Event translation. Does not act on any event (no minimising, no fullscreen
// changes): the host decides that after delivering.
#include "input/event_translate.h"

#include "input/key_map.h"

namespace platform::host::sdl {

// Turns SDL events into the host's own in two steps. sdl_window_of gives the SDL window id, the
// caller finds the host's id for it, and translate_event fills an Event from the two. Both are
// plain functions without state, and both switch on the event type, so a newly reported type needs
// a case in each.
std::uint32_t sdl_window_of(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    case SDL_MOUSEMOTION:
      return event.motion.windowID;
    // Mouse buttons, the wheel and text input land here too, although SDL gives them a window id;
    // translate_event drops them as well.
    default:
      return 0;
  }
}

std::optional<Event> translate_event(const SDL_Event& event, WindowId window) {
  if (window == 0) return std::nullopt;
  Event out;
  out.window = window;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.kind = Event::Kind::FocusGained;
          return out;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.kind = Event::Kind::FocusLost;
          return out;
        case SDL_WINDOWEVENT_MINIMIZED:
          out.kind = Event::Kind::Minimized;
          return out;
        case SDL_WINDOWEVENT_RESTORED:
          out.kind = Event::Kind::Restored;
          return out;
        case SDL_WINDOWEVENT_CLOSE:
          out.kind = Event::Kind::CloseRequested;
          return out;
        default:
          return std::nullopt;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int virtual_key = virtual_key_for(event.key.keysym.sym);
      // An unmapped key gives no event for its press or its release, so the two stay paired.
      if (virtual_key == 0) return std::nullopt;
      // SDL's auto-repeat arrives as further SDL_KEYDOWN events, and each becomes another KeyDown;
      // the repeat flag is not passed on.
      out.kind = event.type == SDL_KEYDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp;
      out.virtual_key = virtual_key;
      out.alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      return out;
    }
    case SDL_MOUSEMOTION:
      out.kind = Event::Kind::MouseMove;
      out.x = event.motion.x;
      out.y = event.motion.y;
      return out;
    default:
      return std::nullopt;
  }
}

}  // namespace platform::host::sdl
