// SPDX-License-Identifier: MIT
// SIGINT and SIGTERM as a request to close, with a watchdog. The handler only
// records the signal; the host turns the record into the program's normal
// close at its next pump. A watch thread at the normal class (the program's
// own thread may sit at the idle class, where it would notice nothing in
// time) keeps the watchdog: when the process still runs `grace` after the
// signal (the display stopped answering and the program waits on it, in its
// close or anywhere in its teardown up to the process's end), the signal
// takes its default effect after all. The same thread bounds the display's
// start. The signals are held off the calling thread, so that only the watch
// thread, or another the process started before, ever runs the handler;
// nothing here assumes the process has one thread. Leaves alone a signal that
// was ignored when installed.
#pragma once

#include <chrono>
#include <string_view>

namespace platform::host::sdl {

// The close of a program whose display answers takes a frame or two; the
// grace leaves room for a loaded machine and still ends within two seconds.
inline constexpr std::chrono::milliseconds kCloseGrace(1500);

// Installs the handlers and starts the watch thread, with the time a
// signalled close may take; later calls do nothing. Where no thread can be
// started the signals keep their default effect.
void install_close_signals(std::chrono::milliseconds grace = kCloseGrace);
// The signal that asked for the close (SIGINT or SIGTERM); 0 while none has.
int close_signal();
// A descriptor that becomes readable, and stays so, once a close signal
// came: for a thread that waits on other things too. -1 before the install.
int close_signal_fd();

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
