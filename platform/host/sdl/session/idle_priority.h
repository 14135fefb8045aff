// SPDX-License-Identifier: MIT
// The program's thread at the idle scheduling class while no window of the
// process is active: the program's loop polls without sleeping then, by
// design, and at that class it only takes a core nobody else wants. Nothing
// else changes: every call still returns when it did.
//
// A class counts only against threads of the same scheduling group. Linux
// puts each session in a group of its own (autogroup), so a program started
// from a launcher competes with a build in a terminal group against group,
// whatever its thread's class: the group's nice goes to 19 as well, once the
// program has been in the background a moment, and back on activation, but
// only where every process of the group is provably this one (a session of
// its own, every process of the machine in view); never a shell's.
//
// A lowered thread gets a core only when nobody else wants it, so it cannot
// be relied on to notice anything: a watcher thread at the normal class
// raises it again at the first message of any kind from the display and at
// a close signal. That thread is in the lowered group too, which beside
// other busy groups waits its turn as well: while the group is lowered, a
// helper process outside it (group_raiser.h) gives the group its nice back
// at the first message or close, and the group is lowered only with one. The program then handles
// that at its normal priority, and goes back to the idle class if it is still in the background.
//
// Does not lower what it could not raise again. Leaving the idle class is
// raising the priority, which Linux grants a thread without CAP_SYS_NICE only
// up to what its RLIMIT_NICE allows; where that is 0 (the usual default) the
// thread stays as it is, or the scene would go on playing at the idle class.
// A group's nice may go back to 0 without privilege, though the kernel allows
// one change of any group's nice a tenth of a second: a refused restore is
// tried again by the watcher, never by a sleep on the program's thread.
#pragma once

#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace platform::host::sdl {

// Whether a thread of nice value `nice` may come back from the idle class:
// the kernel treats the idle class as nice 20 and lets a thread without the
// capability raise itself to nice n only if 20 - n <= its RLIMIT_NICE.
bool may_leave_idle_class(int nice, rlim_t nice_limit, bool cap_sys_nice);

// Whether a /proc lists every process of the machine: it belongs to the
// first pid namespace (`pid_namespace` is the link /proc/self/ns/pid) and is
// mounted without hidepid (`mountinfo`, /proc/self/mountinfo, names its
// options). Anything else may hide a member of a session group.
bool proc_lists_every_process(std::string_view pid_namespace, std::string_view mountinfo);

// Whether every process in the session group of process `self`, as the
// process table under `proc` shows it, is `self`: false when any entry
// cannot be read (no descriptor left, no permission), when the table does
// not list every process, or when another process shares the group.
bool session_group_ours_alone(const char* proc, pid_t self, bool lists_every_process);
// The same for the calling process and the real /proc.
bool alone_in_session_group();

// The calling process's session group, as the kernel keeps it; a fake in the
// tests.
class SessionGroup {
 public:
  virtual ~SessionGroup() = default;
  // Whether every member is provably this process.
  virtual bool ours_alone() = 0;
  virtual bool read_nice(int& nice) = 0;
  // 0, or the errno of the refusal (EAGAIN: a group's nice changed less
  // than a tenth of a second ago).
  virtual int write_nice(int nice) = 0;
  // Starts what raises the group back to `nice`, from outside it, at the
  // first readable of `display` or `close_fd` and then adds one to the
  // eventfd `wake` (see group_raiser.h), before it is lowered; false when nothing could be: it then
  // stays as it is.
  virtual bool guard(int nice, int display, int close_fd, int wake) = 0;
  // The group is back (or was never lowered): that ends; `wait`, until it
  // has gone.
  virtual void unguard(bool wait) = 0;
};
std::unique_ptr<SessionGroup> own_session_group();

// The scheduling class of a thread, by its id, as the kernel keeps it; a
// fake in the tests.
class ThreadClass {
 public:
  virtual ~ThreadClass() = default;
  virtual void lower(pid_t thread) = 0;  // to the idle class
  virtual void raise(pid_t thread, int policy, const sched_param& param) = 0;
};
std::unique_ptr<ThreadClass> kernel_thread_class();

class IdlePriority {
 public:
  using Clock = std::chrono::steady_clock;
  // How long the program stays in the background before its group is
  // lowered: a quick minimise and restore then never meets the kernel's
  // tenth of a second between two changes.
  static constexpr Clock::duration kGroupAfter = std::chrono::milliseconds(200);
  // How long a woken program must have had nothing to do before it goes
  // back to the idle class.
  static constexpr Clock::duration kQuiet = std::chrono::milliseconds(100);
  // How soon a refused restore of the group is tried again.
  static constexpr Clock::duration kRetry = std::chrono::milliseconds(10);

  explicit IdlePriority(std::unique_ptr<SessionGroup> group = own_session_group(),
                        std::unique_ptr<ThreadClass> thread_class = kernel_thread_class());
  IdlePriority(const IdlePriority&) = delete;
  IdlePriority& operator=(const IdlePriority&) = delete;
  ~IdlePriority() { stop(); }

  // Lowers the calling thread to the idle class (true: once lower_again()
  // finds it quiet) or gives it back the class it had (false), the group
  // with it. `display` is the descriptor of the display connection, whose
  // first message raises the program again (-1: none). Call from the same
  // thread each time; never waits.
  void set_idle(bool idle, int display = -1);
  // The program is closing: at its normal class from now on.
  void stay_awake();
  bool idle() const { return idle_.load(); }
  // After each pump, with whether it had anything to hand on: a program in
  // the background (just gone there, or raised by a message) is lowered once
  // it has had nothing for kQuiet (what a message asks for is done after the
  // pump, and follow-up messages come in a burst). Never after a close.
  // The watcher does the lowering, a moment later. A lowered thread whose
  // pump read something (before the watcher saw it) raises itself.
  void lower_again(bool busy);
  // In the background but not (yet) lowered: just gone there, or raised by
  // a message or a signal.
  bool woken() const { return awake_.load(); }
  // The group's nice is lowered now (for the tests and the host's checks).
  bool group_lowered() const;
  // Ends the watcher and gives everything back; the display's descriptor is
  // no longer looked at afterwards. Before the display closes.
  void stop();

 private:
  void lower_thread();
  void raise_thread();
  void wake(bool for_good);
  void restore_group();  // with mutex_ held
  void kick();
  void watch();

  std::unique_ptr<SessionGroup> group_;
  std::unique_ptr<ThreadClass> class_;
  std::atomic<bool> idle_{false};
  // The watcher lowered the thread (only it lowers); the thread, coming
  // back, and the watcher, at a wake, raise it.
  std::atomic<bool> thread_lowered_{false};
  std::atomic<bool> awake_{false};
  std::atomic<bool> for_good_{false};
  bool stopped_ = false;
  std::optional<Clock::time_point> quiet_since_;

  mutable std::mutex mutex_;  // what follows; the thread reads its own four without it
  bool may_lower_thread_ = false;
  pid_t thread_ = 0;
  int policy_ = SCHED_OTHER;
  sched_param param_{};
  bool stopping_ = false;
  int display_ = -1;
  std::optional<Clock::time_point> group_due_;
  bool group_lowered_ = false;
  bool restore_pending_ = false;
  int group_nice_ = 0;
  int kick_fd_ = -1;
  std::thread watcher_;
};

}  // namespace platform::host::sdl
