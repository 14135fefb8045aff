// SPDX-License-Identifier: MIT
// The calling thread at the idle scheduling class while no window of the
// process is active: the program's loop polls without sleeping then, by
// design, and at that class it only takes a core nobody else wants. Nothing
// else changes: every call still returns when it did.
//
// A class counts only against threads of the same scheduling group. Linux
// puts each session in a group of its own (autogroup), so a program started
// from a launcher competes with a build in a terminal group against group,
// whatever its thread's class: the group's nice goes to 19 as well, and
// back on activation, but only where the program is the group's one process
// (started from a launcher or in a session of its own), never a shell's.
//
// Does not lower what it could not raise again. Leaving the idle class is
// raising the priority, which Linux grants a thread without CAP_SYS_NICE only
// up to what its RLIMIT_NICE allows; where that is 0 (the usual default) the
// thread stays as it is, or the scene would go on playing at the idle class.
// A group's nice may go back to 0 without privilege, though at most once a
// tenth of a second.
#pragma once

#include <sched.h>
#include <sys/resource.h>

namespace platform::host::sdl {

// Whether a thread of nice value `nice` may come back from the idle class:
// the kernel treats the idle class as nice 20 and lets a thread without the
// capability raise itself to nice n only if 20 - n <= its RLIMIT_NICE.
bool may_leave_idle_class(int nice, rlim_t nice_limit, bool cap_sys_nice);

// Whether no other process shares the calling process's session group.
bool alone_in_session_group();

class IdlePriority {
 public:
  IdlePriority() = default;
  IdlePriority(const IdlePriority&) = delete;
  IdlePriority& operator=(const IdlePriority&) = delete;
  ~IdlePriority() { set_idle(false); }

  // Lowers the calling thread to the idle class (true) or gives it back the
  // class it had (false). Call from the same thread each time.
  void set_idle(bool idle);
  bool idle() const { return idle_; }

 private:
  bool idle_ = false;
  bool thread_lowered_ = false;
  int policy_ = SCHED_OTHER;
  sched_param param_{};
  bool group_lowered_ = false;
  int group_nice_ = 0;
};

}  // namespace platform::host::sdl
