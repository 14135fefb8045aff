// SPDX-License-Identifier: MIT
// How the platform shows the program: the user's display settings, never the
// program's own (it takes no command line and reads no configuration). Every
// default is the behaviour the platform has without settings.
#pragma once

namespace platform::settings {

enum class Scale {
  Fit,      // aspect kept, nearest neighbour
  Integer,  // the largest whole multiple that fits, centred
  Sharp,    // a whole multiple, then a linear step to the fitted size
  Stretch,  // the whole output, aspect not kept
};

enum class Background {
  Spin,  // the program's loop polls as it was written to
  Rest,  // an empty queue may wait a little while nothing of ours is active
};

struct Settings {
  bool window = false;   // a window instead of the whole screen
  int window_scale = 2;  // the window's size in whole multiples of the mode
  Scale scale = Scale::Fit;
  int display = -1;  // the output to show on; -1: the one offered first
  Background background = Background::Spin;
};

// The settings the process runs with: the defaults until the entry sets them.
const Settings& current();
void set_current(const Settings& settings);

}  // namespace platform::settings
