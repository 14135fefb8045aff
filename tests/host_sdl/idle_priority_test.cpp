// SPDX-License-Identifier: MIT
#include "session/idle_priority.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "session/close_signals.h"
#include "tests/support/eventually.h"

namespace platform::host::sdl {
namespace {

TEST(MayLeaveIdleClass, FollowsTheNiceLimitUnlessTheThreadMayRaiseAnyPriority) {
  const struct {
    int nice;
    rlim_t limit;
    bool capable;
    bool allowed;
  } cases[] = {
      {0, 0, false, false},  // the usual user: nice 0 needs a limit of 20
      {0, 19, false, false},
      {0, 20, false, true},
      {10, 10, false, true},  // nice 10 needs 10
      {10, 9, false, false},
      {19, 1, false, true},
      {-5, 24, false, false},
      {-5, 25, false, true},
      {0, 0, true, true},  // CAP_SYS_NICE, or root
      {0, RLIM_INFINITY, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(may_leave_idle_class(c.nice, c.limit, c.capable), c.allowed)
        << "nice " << c.nice << ", limit " << c.limit << (c.capable ? ", capable" : "");
}

using qv_test::eventually;

bool may_leave_idle_class_here() {
  rlimit limit{};
  return getrlimit(RLIMIT_NICE, &limit) == 0 && (geteuid() == 0 || limit.rlim_cur >= 20);
}

bool lowered_eventually() {
  return eventually([] { return sched_getscheduler(0) == SCHED_IDLE; });
}

// Pumps with nothing in them for longer than the priority waits before it
// lowers the thread.
void go_quiet(IdlePriority& priority) {
  priority.lower_again(false);
  std::this_thread::sleep_for(IdlePriority::kQuiet + std::chrono::milliseconds(20));
  priority.lower_again(false);
}

// On a thread of its own, so the test's thread keeps its class whatever
// happens.
TEST(IdlePriority, LowersOnlyWhereItCanComeBackAndComesBack) {
  std::thread([] {
    const int before = sched_getscheduler(0);
    ASSERT_EQ(before, SCHED_OTHER);
    IdlePriority priority;
    priority.set_idle(true);
    go_quiet(priority);
    if (may_leave_idle_class_here()) {
      EXPECT_TRUE(lowered_eventually());
    } else {
      // Refused: it could not have come back (an ordinary user's limits).
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
    }
    priority.set_idle(true);  // twice changes nothing
    priority.set_idle(false);
    EXPECT_FALSE(priority.idle());
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
    {
      IdlePriority scoped;
      scoped.set_idle(true);
      go_quiet(scoped);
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

bool real_proc_lists_every_process() {
  char link[64] = {};
  const ssize_t length = readlink("/proc/self/ns/pid", link, sizeof link - 1);
  std::ifstream file("/proc/self/mountinfo");
  std::string mounts;
  for (std::string line; std::getline(file, line);) mounts += line + "\n";
  return length > 0 && proc_lists_every_process(link, mounts);
}

TEST(AloneInSessionGroup, OnlyWhereNoOtherProcessSharesTheGroup) {
  if (!std::filesystem::exists("/proc/self/autogroup")) GTEST_SKIP() << "no session groups here";
  if (!real_proc_lists_every_process()) GTEST_SKIP() << "this /proc does not list every process";
  EXPECT_EQ(alone_in_new_session(false), 0) << "a session of its own";
  EXPECT_EQ(alone_in_new_session(true), 1) << "a session shared with another process";
}

// With too few descriptors left to open the other processes' entries, their
// groups cannot be known: not provably alone.
TEST(AloneInSessionGroup, NotWithoutTheDescriptorsToLook) {
  if (!std::filesystem::exists("/proc/self/autogroup")) GTEST_SKIP() << "no session groups here";
  const pid_t child = fork();
  if (child == 0) {
    if (setsid() < 0) _exit(2);
    // The standard streams and the listing: no descriptor for any entry.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    const rlimit few{4, 4};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(2);
    _exit(alone_in_session_group() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(ProcListsEveryProcess, OnlyTheFirstPidNamespaceWithoutHiddenProcesses) {
  const std::string first = "pid:[4026531836]";
  const std::string mount = "26 32 0:24 / /proc rw,relatime - proc proc ";
  const std::string others =
      "27 26 0:25 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n";
  const struct {
    const char* what;
    std::string pid_namespace;
    std::string mountinfo;
    bool every;
  } cases[] = {
      {"the first namespace, plain", first, mount + "rw\n" + others, true},
      {"hidepid=0 hides nothing", first, mount + "rw,hidepid=0\n", true},
      {"hidepid=off hides nothing", first, mount + "rw,hidepid=off\n", true},
      {"a namespace of its own", "pid:[4026532201]", mount + "rw\n", false},
      {"other users' processes hidden", first, mount + "rw,hidepid=2\n", false},
      {"other users' processes invisible", first, mount + "rw,hidepid=invisible\n", false},
      {"the last mount on /proc counts", first, mount + "rw\n" + mount + "rw,hidepid=1\n", false},
      {"something else mounted on /proc", first, "26 32 0:24 / /proc rw - tmpfs tmpfs rw\n", false},
      {"no /proc mounted", first, others, false},
      {"no namespace link", "", mount + "rw\n", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(proc_lists_every_process(c.pid_namespace, c.mountinfo), c.every) << c.what;
}

// A process table of our own making: pid -> the autogroup file's text, or
// nullptr for an entry whose file cannot be read.
class FakeProc {
 public:
  FakeProc()
      : root_(std::filesystem::temp_directory_path() / ("qv-proc-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "self");
  }
  ~FakeProc() { std::filesystem::remove_all(root_); }
  void process(int pid, const char* autogroup) {
    const std::filesystem::path dir = root_ / std::to_string(pid);
    std::filesystem::create_directories(dir);
    if (autogroup == nullptr) {
      std::filesystem::create_directories(dir / "autogroup");  // reading it fails
      return;
    }
    std::ofstream(dir / "autogroup") << autogroup;
  }
  void vanished(int pid) { std::filesystem::create_directories(root_ / std::to_string(pid)); }
  std::string path() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

TEST(SessionGroupOursAlone, EveryEntryMustBeReadAndNoneShareTheGroup) {
  const struct {
    const char* what;
    std::vector<std::pair<int, const char*>> processes;
    bool every;
    bool alone;
  } cases[] = {
      {"alone",
       {{100, "/autogroup-5 nice 0\n"}, {1, ""}, {200, "/autogroup-9 nice 0\n"}},
       true,
       true},
      {"another member",
       {{100, "/autogroup-5 nice 0\n"}, {201, "/autogroup-5 nice 0\n"}},
       true,
       false},
      {"an entry that cannot be read",
       {{100, "/autogroup-5 nice 0\n"}, {400, nullptr}},
       true,
       false},
      {"a table that hides processes", {{100, "/autogroup-5 nice 0\n"}}, false, false},
      {"no entry of its own", {{200, "/autogroup-9 nice 0\n"}}, true, false},
  };
  for (const auto& c : cases) {
    FakeProc proc;
    proc.vanished(300);  // ended after the listing: counts for nothing
    for (const auto& [pid, text] : c.processes) proc.process(pid, text);
    EXPECT_EQ(session_group_ours_alone(proc.path().c_str(), 100, c.every), c.alone) << c.what;
  }
}

// The session group as the kernel would keep it, refusing changes on demand.
class FakeGroup final : public SessionGroup {
  template <class F>
  auto locked(F f) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return f();
  }

 public:
  explicit FakeGroup(int nice, bool alone = true) : nice_(nice), alone_(alone) {}
  bool ours_alone() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++asked_alone_;
    return alone_;
  }
  bool read_nice(int& nice) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    nice = nice_;
    return true;
  }
  int write_nice(int nice) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    writes_.push_back(nice);
    if (std::this_thread::get_id() == caller_) ++caller_writes_;
    if (refusals_ > 0) {
      --refusals_;
      return EAGAIN;
    }
    nice_ = nice;
    return 0;
  }
  bool guard(int, int, int, int wake) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!may_guard_) return false;
    guarded_ = true;
    wake_ = wake;
    return true;
  }
  // What the helper outside the group does at a message: the group back,
  // and a kick.
  void given_back_from_outside(int nice) {
    const std::lock_guard<std::mutex> lock(mutex_);
    nice_ = nice;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
  }
  void unguard(bool) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    guarded_ = false;
  }
  int nice() const {
    return locked([&] { return nice_; });
  }
  int asked_alone() const {
    return locked([&] { return asked_alone_; });
  }
  std::vector<int> writes() const {
    return locked([&] { return writes_; });
  }
  int caller_writes() const {
    return locked([&] { return caller_writes_; });
  }
  void refuse(int count) {
    locked([&] { return refusals_ = count; });
  }
  void caller(std::thread::id id) {
    locked([&] {
      caller_ = id;
      return 0;
    });
  }
  void may_guard(bool may) {
    locked([&] {
      may_guard_ = may;
      return 0;
    });
  }
  bool guarded() const {
    return locked([&] { return guarded_; });
  }

 private:
  mutable std::mutex mutex_;
  int nice_;
  bool alone_;
  int asked_alone_ = 0;
  int refusals_ = 0;
  std::vector<int> writes_;
  std::thread::id caller_;
  int caller_writes_ = 0;
  bool may_guard_ = true;
  bool guarded_ = false;
  int wake_ = -1;
};

TEST(IdlePriorityGroup, LoweredInTheBackgroundAndGivenBackOnActivation) {
  // Owned by the priority, which lives on the thread.
  auto owned = std::make_unique<FakeGroup>(3);
  FakeGroup& group = *owned;
  std::thread([&] {
    IdlePriority priority(std::move(owned));
    priority.set_idle(true);
    go_quiet(priority);
    EXPECT_TRUE(eventually([&] { return group.nice() == 19; }));
    EXPECT_TRUE(priority.group_lowered());
    priority.set_idle(false);
    EXPECT_EQ(group.nice(), 3) << "given back at once, before anything is drawn";
    EXPECT_FALSE(priority.group_lowered());
    EXPECT_EQ(group.writes(), (std::vector<int>{19, 3}));
  }).join();
}

TEST(IdlePriorityGroup, AGroupNotProvablyOursIsLeftAlone) {
  auto owned = std::make_unique<FakeGroup>(0, false);
  FakeGroup& group = *owned;
  std::thread([&] {
    IdlePriority priority(std::move(owned));
    priority.set_idle(true);
    go_quiet(priority);
    EXPECT_TRUE(eventually([&] { return group.asked_alone() > 0; }));
    priority.set_idle(false);
    EXPECT_TRUE(group.writes().empty());
  }).join();
}

// The kernel refuses a change of a group's nice within a tenth of a second
// of the last (anyone's): the program's thread tries once and goes on, and
// the watcher tries again until the group is back.
TEST(IdlePriorityGroup, ARefusedRestoreIsTriedAgainOffTheProgramsThreadUntilItHolds) {
  auto owned = std::make_unique<FakeGroup>(0);
  FakeGroup& group = *owned;
  std::thread([&] {
    IdlePriority priority(std::move(owned));
    group.caller(std::this_thread::get_id());
    priority.set_idle(true);
    go_quiet(priority);
    ASSERT_TRUE(eventually([&] { return group.nice() == 19; }));
    group.refuse(30);
    priority.set_idle(false);
    EXPECT_EQ(group.caller_writes(), 1) << "the program's thread waited for the kernel";
    EXPECT_TRUE(eventually([&] { return group.nice() == 0; })) << "the scene would play on at 19";
    EXPECT_TRUE(eventually([&] { return !priority.group_lowered(); }));
    EXPECT_GT(group.writes().size(), 31u);
  }).join();
}

// The group is lowered only with a helper outside it that can give it back,
// which stays until the group is back, however it came back.
TEST(IdlePriorityGroup, LoweredOnlyWithAHelperOutsideItThatStaysUntilItIsBack) {
  struct Case {
    const char* what;
    bool may_guard;
    bool from_outside;  // the helper gives the group back before the activation
    std::vector<int> writes;
  };
  const Case cases[] = {
      {"no helper: left as it is", false, false, {}},
      {"given back on activation", true, false, {19, 3}},
      {"given back by the helper: nothing more to write", true, true, {19}},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<FakeGroup>(3);
    FakeGroup& group = *owned;
    group.may_guard(c.may_guard);
    std::thread([&] {
      IdlePriority priority(std::move(owned));
      priority.set_idle(true);
      go_quiet(priority);
      if (c.may_guard) {
        ASSERT_TRUE(eventually([&] { return group.nice() == 19; })) << c.what;
        EXPECT_TRUE(group.guarded()) << c.what;
      } else {
        EXPECT_TRUE(eventually([&] { return group.asked_alone() > 0; })) << c.what;
        std::this_thread::sleep_for(IdlePriority::kGroupAfter);
        EXPECT_FALSE(priority.group_lowered()) << c.what;
      }
      if (c.from_outside) {
        group.given_back_from_outside(3);
        // The kick wakes the program as a message would: its own thread may
        // have read that message before the watcher saw it.
        EXPECT_TRUE(eventually([&] { return !priority.group_lowered() && priority.woken(); }))
            << c.what;
        EXPECT_FALSE(group.guarded()) << c.what;
      }
      priority.set_idle(false);
      EXPECT_EQ(group.nice(), 3) << c.what;
      EXPECT_FALSE(group.guarded()) << c.what;
      EXPECT_EQ(group.writes(), c.writes) << c.what;
    }).join();
  }
}

// Lowered, the thread would see nothing for seconds on a busy core: the
// first message of the display raises it; still in the background once it
// has read the message, it goes back.
TEST(IdlePriorityWake, TheFirstMessageRaisesTheThreadAndItGoesBackAfter) {
  if (!may_leave_idle_class_here()) GTEST_SKIP() << "this user may not leave the idle class";
  int display[2];
  ASSERT_EQ(pipe(display), 0);
  std::thread([&] {
    IdlePriority priority(std::make_unique<FakeGroup>(0, false));
    priority.set_idle(true, display[0]);
    priority.lower_again(true);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "lowered while busy with the loss";
    go_quiet(priority);
    EXPECT_TRUE(lowered_eventually());
    EXPECT_FALSE(priority.woken());
    ASSERT_EQ(write(display[1], "m", 1), 1);
    EXPECT_TRUE(eventually([] { return sched_getscheduler(0) == SCHED_OTHER; }));
    EXPECT_TRUE(priority.woken());
    char message;
    ASSERT_EQ(read(display[0], &message, 1), 1);
    // What the message asked for is done at the normal class, and so is
    // whatever follows at once; quiet for a while, it goes back.
    priority.lower_again(false);
    std::this_thread::sleep_for(IdlePriority::kQuiet + std::chrono::milliseconds(20));
    priority.lower_again(true);  // a pump with something in it: quiet from now on
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "lowered while busy with the message";
    EXPECT_TRUE(eventually([&] {
      priority.lower_again(false);
      return sched_getscheduler(0) == SCHED_IDLE;
    }));
    EXPECT_FALSE(priority.woken());
    ASSERT_EQ(write(display[1], "m", 1), 1);
    EXPECT_TRUE(eventually([] { return sched_getscheduler(0) == SCHED_OTHER; })) << "woken again";
    priority.set_idle(false);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
  }).join();
  close(display[0]);
  close(display[1]);
}

// A thread at the idle class beside busy threads of its group may get no
// time for seconds. Here a lowered thread makes no progress at all until
// another thread raises it: one that lowers itself stops right there, and
// the program's loop stops at run().
class StarvingClass final : public ThreadClass {
 public:
  void lower(pid_t thread) override {
    std::unique_lock<std::mutex> lock(mutex_);
    lowered_ = true;
    if (thread == static_cast<pid_t>(syscall(SYS_gettid))) stall(lock);
  }
  void raise(pid_t, int, const sched_param&) override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      lowered_ = false;
    }
    changed_.notify_all();
  }
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    stall(lock);
  }
  bool lowered() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return lowered_;
  }
  void release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

 private:
  void stall(std::unique_lock<std::mutex>& lock) {
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return !lowered_ || released_; });
  }
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool lowered_ = false;
  bool released_ = false;
};

// Once the thread has asked to be lowered it has nothing left to do: the
// display's first message raises it without it running again.
TEST(IdlePriorityWake, ALoweredThreadNeedsToRunNoMoreToBeRaised) {
  if (!may_leave_idle_class_here()) GTEST_SKIP() << "this user may not leave the idle class";
  int display[2];
  ASSERT_EQ(pipe2(display, O_NONBLOCK), 0);
  auto owned = std::make_unique<StarvingClass>();
  StarvingClass& thread_class = *owned;
  std::atomic<bool> done{false};
  std::thread program([&] {
    IdlePriority priority(std::make_unique<FakeGroup>(0, false), std::move(owned));
    priority.set_idle(true, display[0]);
    while (!done.load()) {
      thread_class.run();
      char message;
      priority.lower_again(read(display[0], &message, 1) == 1);
    }
    priority.set_idle(false);
  });
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(eventually([&] { return thread_class.lowered(); })) << "round " << round;
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(write(display[1], "m", 1), 1);
    ASSERT_TRUE(eventually([&] { return !thread_class.lowered(); })) << "round " << round;
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_LT(took, std::chrono::seconds(1))
        << "round " << round << ": raised only after "
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  }
  done.store(true);
  thread_class.release();
  program.join();
  close(display[0]);
  close(display[1]);
}

// Lowered beside busy threads of its own group on its core, the thread
// gets next to no time, maybe none for seconds: once it has asked to be
// lowered nothing may wait for it to run again, and the display's first
// message still raises it at once. Four rounds, as in a program that goes
// to the background and comes back.
TEST(IdlePriorityWake, RaisedAtOnceBesideBusyThreadsOnItsCore) {
  if (!may_leave_idle_class_here()) GTEST_SKIP() << "this user may not leave the idle class";
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int core = -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) core = c;
  ASSERT_GE(core, 0);
  const auto pin = [core] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
  };
  int display[2];
  ASSERT_EQ(pipe2(display, O_NONBLOCK), 0);
  std::atomic<bool> done{false};
  std::atomic<pid_t> program{0};
  std::vector<std::thread> busy;
  for (int i = 0; i < 4; ++i)
    busy.emplace_back([&] {
      if (!pin()) return;
      while (!done.load(std::memory_order_relaxed)) {
      }
    });
  // The program's loop: spins, and reads what the display sends.
  std::thread spinning([&] {
    if (!pin()) return;
    program.store(static_cast<pid_t>(syscall(SYS_gettid)));
    IdlePriority priority(std::make_unique<FakeGroup>(0, false));
    priority.set_idle(true, display[0]);
    while (!done.load()) {
      char message;
      priority.lower_again(read(display[0], &message, 1) == 1);
    }
    priority.set_idle(false);
  });
  ASSERT_TRUE(eventually([&] { return program.load() != 0; }));
  const pid_t thread = program.load();
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(eventually([&] { return sched_getscheduler(thread) == SCHED_IDLE; }))
        << "round " << round << ": never lowered";
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(write(display[1], "m", 1), 1);
    ASSERT_TRUE(eventually([&] { return sched_getscheduler(thread) == SCHED_OTHER; }))
        << "round " << round << ": never raised";
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_LT(took, std::chrono::milliseconds(300))
        << "round " << round << ": raised only after "
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  }
  done.store(true);
  spinning.join();
  for (std::thread& t : busy) t.join();
  close(display[0]);
  close(display[1]);
}

// A close signal raises the thread for good: it closes at its normal class.
TEST(IdlePriorityWakeDeathTest, ACloseSignalRaisesTheThreadForGood) {
  if (!may_leave_idle_class_here()) GTEST_SKIP() << "this user may not leave the idle class";
  EXPECT_EXIT(
      {
        install_close_signals(std::chrono::milliseconds(5000));
        IdlePriority priority(std::make_unique<FakeGroup>(0, false));
        priority.set_idle(true);
        go_quiet(priority);
        if (!lowered_eventually()) std::exit(2);
        kill(getpid(), SIGTERM);
        if (!eventually([] { return sched_getscheduler(0) == SCHED_OTHER; })) std::exit(3);
        // Quiet for longer than any lowering again would wait for.
        const auto until = std::chrono::steady_clock::now() + 3 * IdlePriority::kQuiet;
        while (std::chrono::steady_clock::now() < until) priority.lower_again(false);
        std::exit(sched_getscheduler(0) == SCHED_OTHER ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform::host::sdl
