// SPDX-License-Identifier: MIT
#include "idle_priority.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace platform::host::sdl {
namespace {

TEST(MayLeaveIdleClass, FollowsTheNiceLimitUnlessTheThreadMayRaiseAnyPriority) {
  const struct {
    int nice;
    rlim_t limit;
    bool capable;
    bool allowed;
  } cases[] = {
      {0, 0, false, false},   // the usual user: nice 0 needs a limit of 20
      {0, 19, false, false},
      {0, 20, false, true},
      {10, 10, false, true},  // nice 10 needs 10
      {10, 9, false, false},
      {19, 1, false, true},
      {-5, 24, false, false},
      {-5, 25, false, true},
      {0, 0, true, true},     // CAP_SYS_NICE, or root
      {0, RLIM_INFINITY, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(may_leave_idle_class(c.nice, c.limit, c.capable), c.allowed)
        << "nice " << c.nice << ", limit " << c.limit << (c.capable ? ", capable" : "");
}

// On a thread of its own, so the test's thread keeps its class whatever
// happens.
TEST(IdlePriority, LowersOnlyWhereItCanComeBackAndComesBack) {
  std::thread([] {
    const int before = sched_getscheduler(0);
    ASSERT_EQ(before, SCHED_OTHER);
    IdlePriority priority;
    priority.set_idle(true);
    if (sched_getscheduler(0) != SCHED_OTHER) {
      EXPECT_EQ(sched_getscheduler(0), SCHED_IDLE);
    } else {
      // Refused: it could not have come back (an ordinary user's limits).
      rlimit limit{};
      ASSERT_EQ(getrlimit(RLIMIT_NICE, &limit), 0);
      EXPECT_LT(limit.rlim_cur, 20u);
      EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
    }
    priority.set_idle(true);  // twice changes nothing
    priority.set_idle(false);
    EXPECT_FALSE(priority.idle());
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
    {
      IdlePriority scoped;
      scoped.set_idle(true);
    }
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "gone, it gives the class back";
  }).join();
}

// In a new session (a group of its own), with or without a second process
// in it; the answer comes back as the child's exit code.
int alone_in_new_session(bool with_company) {
  const pid_t child = fork();
  if (child == 0) {
    if (setsid() < 0) _exit(2);
    // A process is in its parent's group from the moment fork returns.
    const pid_t company = with_company ? fork() : 0;
    if (company == 0 && with_company) {
      pause();
      _exit(0);
    }
    const bool alone = alone_in_session_group();
    if (company > 0) kill(company, SIGKILL);
    _exit(alone ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

TEST(AloneInSessionGroup, OnlyWhereNoOtherProcessSharesTheGroup) {
  if (!std::filesystem::exists("/proc/self/autogroup")) GTEST_SKIP() << "no session groups here";
  EXPECT_EQ(alone_in_new_session(false), 0) << "a session of its own";
  EXPECT_EQ(alone_in_new_session(true), 1) << "a session shared with another process";
}

}  // namespace
}  // namespace platform::host::sdl
