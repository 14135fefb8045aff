// SPDX-License-Identifier: MIT
// Raises the program's lowered session group from outside it. A group at
// nice 19 beside other busy groups gets a core only now and then, and every
// thread in it waits for that turn, the one that watches for messages too:
// something outside the group has to notice the first message and give the
// group its nice back. That is a small process of its own, forked while the
// group is still at its normal nice, in a session (so a group) of its own.
// It holds the display's connection, the close descriptor, an eventfd to
// wake the program with and its end of a pipe, nothing else, and only polls them: the program's
// reads stay the program's. At the first readable of either it writes the group's nice back through
// /proc/<pid>/autogroup (any process of the same user may raise a group to a nice it may have),
// retrying while the kernel refuses changes that come less than a tenth of a second apart, and then
// waits for its end: the pipe's hang-up, or its parent thread's end (it is killed then), whichever
// comes first. It never outlives the program. Linux only.
#pragma once

#include <sys/types.h>

namespace platform::host::sdl {

class GroupRaiser {
 public:
  GroupRaiser() = default;
  GroupRaiser(const GroupRaiser&) = delete;
  GroupRaiser& operator=(const GroupRaiser&) = delete;
  ~GroupRaiser() { end(true); }

  // Starts one that gives this process's group `nice` back at the first
  // readable of `display` or `close_fd` (-1: none), and then adds one to
  // the eventfd `wake` (the program's own thread may have read the message
  // before its watcher saw it). False when it could not
  // be started (no descriptor, no process): the group must then stay as it
  // is. Ends one already running first. From a thread that outlives it:
  // the helper is killed when the thread that started it ends.
  bool start(int nice, int display, int close_fd, int wake);
  // Hangs up; `wait`: until it has gone, else it is reaped at the next
  // start or end.
  void end(bool wait);
  bool running() const { return control_ >= 0; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int control_ = -1;
};

}  // namespace platform::host::sdl
