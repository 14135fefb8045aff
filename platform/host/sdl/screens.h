// SPDX-License-Identifier: MIT
// The screens the program can be shown on, numbered from 0 in the order the
// system lists them, and which one the display setting picks. On X11 a
// screen is a monitor as RandR describes it, so one output split into
// several monitors (a dock, a video wall) gives several screens; elsewhere
// it is one of SDL's displays.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "present/letterbox.h"

namespace platform::host::sdl {

class DisplayServer;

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

// The screens of the display server SDL started on: SDL's displays where the
// server says they are the screens, else the X server's monitors through
// `window`'s connection (null: a connection of its own, made and closed
// here). Empty when none can be read.
std::vector<Screen> list_screens(const DisplayServer& server, SDL_Window* window);

}  // namespace platform::host::sdl
