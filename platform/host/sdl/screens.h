// SPDX-License-Identifier: MIT
// The screens the program can be shown on, numbered from 0 in the order the
// system lists them, and which one the display setting picks. The display
// server says what a screen is (DisplayServer::screens): where it lists
// monitors, one output split into several (a dock, a video wall) gives
// several screens.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "geometry.h"

namespace platform::host::sdl {

struct Screen {
  std::string name;
  Rect bounds;
  Rect usable;  // without the desktop's panels and docks
};

// The screen `wanted` names (-1: the first offered); none when there is no
// such screen, or no screen at all.
std::optional<std::size_t> choose_screen(int wanted, const std::vector<Screen>& screens);

// What a display setting naming no screen is told:
// "--display=7: there are 2 screens: 0 HDMI-1 1920x1080, 1 DP-2 1280x1024".
std::string no_such_screen(int wanted, const std::vector<Screen>& screens);

// The screen that holds the centre of `area`, or else the first it
// overlaps most; none for an empty list.
std::optional<std::size_t> screen_of(const Rect& area, const std::vector<Screen>& screens);

// SDL's displays, in its order; empty when it reads none.
std::vector<Screen> sdl_displays();

}  // namespace platform::host::sdl
