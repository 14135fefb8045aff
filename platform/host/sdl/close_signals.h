// SPDX-License-Identifier: MIT
// SIGINT and SIGTERM as a request to close, with a watchdog. The handler only
// records the signal and arms a timer; the host turns the record into the
// program's normal close at its next pump. When the timer fires before the
// close is done (the display stopped answering and the program waits on it),
// the signal takes its default effect after all. The same timer bounds the
// display's start. Leaves alone a signal that was ignored when installed.
#pragma once

#include <chrono>
#include <string_view>

namespace platform::host::sdl {

// The close of a program whose display answers takes a frame or two; the
// grace leaves room for a loaded machine and still ends within two seconds.
inline constexpr std::chrono::milliseconds kCloseGrace(1500);

// Installs the handlers, with the time a signalled close may take; later
// calls do nothing.
void install_close_signals(std::chrono::milliseconds grace = kCloseGrace);
// The signal that asked for the close (SIGINT or SIGTERM); 0 while none has.
int close_signal();
// The close no longer needs the display: the watchdog stands down.
void close_finished();

// While one lives, a start that takes longer than `limit` writes `line` and a
// newline to stderr and ends the process with exit code 1. A close signal
// meanwhile takes over the timer. Not nested.
class StartDeadline {
 public:
  StartDeadline(std::chrono::milliseconds limit, std::string_view line);
  ~StartDeadline();
  StartDeadline(const StartDeadline&) = delete;
  StartDeadline& operator=(const StartDeadline&) = delete;
};

}  // namespace platform::host::sdl
