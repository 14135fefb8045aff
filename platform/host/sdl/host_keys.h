// SPDX-License-Identifier: MIT
// The keys the host keeps for itself: Alt+Enter and F11 switch between a
// window and the whole screen. Every other key goes on to the program. A key
// kept when pressed stays kept until released (its repeats and its release
// included), whatever the modifiers do meanwhile, so the program never sees
// half of it. Does not switch anything: the host asks what to do.
#pragma once

#include <SDL.h>

#include <array>

namespace platform::host::sdl {

class HostKeys {
 public:
  enum class Action {
    Pass,    // the program's key
    Keep,    // the host's, nothing to do (a repeat, a release)
    Switch,  // the host's: switch between a window and the whole screen
  };

  Action on_key(bool down, SDL_Keycode symbol, Uint16 modifiers, bool repeat);
  // The keyboard went elsewhere: releases will not come.
  void forget() { held_.fill(SDLK_UNKNOWN); }

 private:
  bool held(SDL_Keycode symbol) const;
  // Enter, keypad Enter and F11: at most these are held at once.
  std::array<SDL_Keycode, 3> held_{};
};

}  // namespace platform::host::sdl
