// SPDX-License-Identifier: MIT
// Scheduling class of the program's thread while it is in the background.
// Linux only. The thread's class changes by its id, so the watcher can raise
// it; the group's nice through /proc/self/autogroup.
#include "session/idle_priority.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "session/close_signals.h"
#include "session/group_raiser.h"

namespace platform::host::sdl {
namespace {

bool has_cap_sys_nice() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
}

bool this_thread_may_leave_idle_class() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  if (nice == -1 && errno != 0) return false;
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) != 0) return false;
  return may_leave_idle_class(nice, limit.rlim_cur, has_cap_sys_nice());
}

constexpr int kBackgroundGroupNice = 19;
// The kernel's number for the first pid namespace (PROC_PID_INIT_INO).
constexpr std::string_view kFirstPidNamespace = "pid:[4026531836]";

// A whole small file, or nothing when it cannot be read to its end.
std::optional<std::string> read_text(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// The group's name from an autogroup file's "/autogroup-54 nice 0".
std::string group_name(const std::string& text) { return text.substr(0, text.find(' ')); }

class OwnSessionGroup final : public SessionGroup {
 public:
  bool ours_alone() override { return alone_in_session_group(); }
  bool read_nice(int& nice) override {
    const std::optional<std::string> text = read_text("/proc/self/autogroup");
    return text && std::sscanf(text->c_str(), "%*s nice %d", &nice) == 1;
  }
  int write_nice(int nice) override {
    const int fd = ::open("/proc/self/autogroup", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char number[16];
    const int length = std::snprintf(number, sizeof number, "%d", nice);
    const int error = ::write(fd, number, static_cast<std::size_t>(length)) == length ? 0 : errno;
    ::close(fd);
    return error;
  }
  bool guard(int nice, int display, int close_fd, int wake) override {
    return raiser_.start(nice, display, close_fd, wake);
  }
  void unguard(bool wait) override { raiser_.end(wait); }

 private:
  GroupRaiser raiser_;
};

}  // namespace

bool may_leave_idle_class(int nice, rlim_t nice_limit, bool cap_sys_nice) {
  if (cap_sys_nice) return true;
  if (nice_limit == RLIM_INFINITY) return true;
  const long needed = 20 - static_cast<long>(nice);
  return needed <= 0 || static_cast<rlim_t>(needed) <= nice_limit;
}

bool proc_lists_every_process(std::string_view pid_namespace, std::string_view mountinfo) {
  if (pid_namespace != kFirstPidNamespace) return false;
  // A line: "26 32 0:24 / /proc rw,relatime - proc proc rw,hidepid=2".
  bool found = false;
  std::size_t start = 0;
  while (start < mountinfo.size()) {
    std::size_t end = mountinfo.find('\n', start);
    if (end == std::string_view::npos) end = mountinfo.size();
    const std::string_view line = mountinfo.substr(start, end - start);
    start = end + 1;
    const std::size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) continue;
    // Fields before the dash: id, parent, device, root, mount point.
    std::size_t field = 0;
    std::size_t at = 0;
    for (; field < 4 && at != std::string_view::npos; ++field) at = line.find(' ', at + 1);
    if (at == std::string_view::npos) continue;
    const std::size_t point_end = line.find(' ', at + 1);
    if (line.substr(at + 1, point_end - at - 1) != "/proc") continue;
    const std::string_view after = line.substr(dash + 3);
    if (after.substr(0, 5) != "proc ") return false;  // something else mounted there
    const std::string_view options = after.substr(after.rfind(' ') + 1);
    // The last mount on /proc is the one in view.
    found = options.find("hidepid=") == std::string_view::npos ||
            options.find("hidepid=0") != std::string_view::npos ||
            options.find("hidepid=off") != std::string_view::npos;
  }
  return found;
}

bool session_group_ours_alone(const char* proc, pid_t self, bool lists_every_process) {
  if (!lists_every_process) return false;
  const std::string root(proc);
  const std::optional<std::string> own =
      read_text((root + "/" + std::to_string(self) + "/autogroup").c_str());
  if (!own || own->empty()) return false;
  const std::string ours = group_name(*own);
  DIR* table = opendir(proc);
  if (table == nullptr) return false;
  bool alone = true;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(table);
    if (entry == nullptr) {
      if (errno != 0) alone = false;  // the listing broke off
      break;
    }
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid == static_cast<long>(self)) continue;
    const std::string path = root + "/" + entry->d_name + "/autogroup";
    const std::optional<std::string> text = read_text(path.c_str());
    if (!text) {
      // Ended since it was listed: no longer anyone's member. Any other
      // failure (no descriptor left, no permission) hides what it is.
      if (errno == ENOENT || errno == ESRCH) continue;
      alone = false;
      break;
    }
    // An empty answer: a process in no session group of its own (init's).
    if (group_name(*text) == ours) {
      alone = false;
      break;
    }
  }
  closedir(table);
  return alone;
}

bool alone_in_session_group() {
  char link[64] = {};
  const ssize_t length = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
  const std::optional<std::string> mounts = read_text("/proc/self/mountinfo");
  const bool every =
      length > 0 && mounts &&
      proc_lists_every_process(std::string_view(link, static_cast<std::size_t>(length)), *mounts);
  return session_group_ours_alone("/proc", ::getpid(), every);
}

std::unique_ptr<SessionGroup> own_session_group() { return std::make_unique<OwnSessionGroup>(); }

namespace {

class KernelThreadClass final : public ThreadClass {
 public:
  void lower(pid_t thread) override {
    const sched_param none{};
    sched_setscheduler(thread, SCHED_IDLE, &none);
  }
  void raise(pid_t thread, int policy, const sched_param& param) override {
    sched_setscheduler(thread, policy, &param);
  }
};

}  // namespace

std::unique_ptr<ThreadClass> kernel_thread_class() { return std::make_unique<KernelThreadClass>(); }

IdlePriority::IdlePriority(std::unique_ptr<SessionGroup> group,
                           std::unique_ptr<ThreadClass> thread_class)
    : group_(std::move(group)), class_(std::move(thread_class)) {}

bool IdlePriority::group_lowered() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return group_lowered_;
}

void IdlePriority::set_idle(bool idle, int display) {
  if (!idle) {
    if (!idle_.load()) return;
    // From here on the watcher lowers nothing; whatever it lowered before
    // this is raised here or, if it lowers meanwhile, by its own look after.
    idle_.store(false);
    raise_thread();
    const std::lock_guard<std::mutex> lock(mutex_);
    display_ = -1;
    group_due_.reset();
    restore_group();
    if (restore_pending_) kick();  // the watcher tries again, not this thread
    return;
  }
  if (idle_.load() || for_good_.load() || stopped_) return;
  if (!watcher_.joinable()) {
    // Without a watcher nothing could raise the thread again: stay as we are.
    if (kick_fd_ < 0) kick_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (kick_fd_ < 0) return;
    try {
      watcher_ = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
      return;
    }
  }
  const int policy = sched_getscheduler(0);
  // A real-time thread was put there on purpose; leave it be.
  const bool ordinary = policy == SCHED_OTHER || policy == SCHED_BATCH;
  sched_param param{};
  const bool may_lower =
      ordinary && sched_getparam(0, &param) == 0 && this_thread_may_leave_idle_class();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    thread_ = static_cast<pid_t>(::syscall(SYS_gettid));
    policy_ = policy;
    param_ = param;
    may_lower_thread_ = may_lower;
    display_ = display;
  }
  // Lowered once things are quiet: the loss comes with messages of its own
  // (and a close may follow it in the same pump). Awake before idle, so the
  // watcher never lowers on what an earlier stay in the background left.
  awake_.store(true);
  quiet_since_ = Clock::now();
  idle_.store(true);
}

void IdlePriority::stay_awake() {
  for_good_.store(true);
  set_idle(false);
}

void IdlePriority::lower_again(bool busy) {
  if (!idle_.load() || for_good_.load()) return;
  const Clock::time_point now = Clock::now();
  if (!awake_.load()) {
    // Lowered, it read a message before the watcher saw one: what that asks
    // for is done at the normal class too.
    if (!busy) return;
    awake_.store(true);
    raise_thread();
    quiet_since_ = now;
    return;
  }
  if (busy || !quiet_since_) {
    quiet_since_ = now;
    return;
  }
  if (now - *quiet_since_ < kQuiet) return;
  quiet_since_.reset();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    group_due_ = now + kGroupAfter;
  }
  // The watcher lowers the thread, then watches the display: a thread at
  // the idle class on a busy core may not run again for seconds, so it must
  // have nothing left to do once lowered, not even the kick.
  awake_.store(false);
  kick();
}

// On the watcher, with mutex_ held.
void IdlePriority::lower_thread() {
  if (!may_lower_thread_ || thread_lowered_.load()) return;
  thread_lowered_.store(true);
  class_->lower(thread_);
  // The thread may have come back to the foreground or found a message
  // meanwhile, and raised itself before this lowered it.
  if (!idle_.load() || awake_.load() || for_good_.load()) raise_thread();
}

// Unconditional: the thread and the watcher may each raise while the other
// lowers or raises, and the last word must be the normal class.
void IdlePriority::raise_thread() {
  if (!may_lower_thread_) return;
  thread_lowered_.store(false);
  class_->raise(thread_, policy_, param_);
}

void IdlePriority::wake(bool for_good) {
  if (for_good) for_good_.store(true);
  awake_.store(true);
  // In the foreground the thread raised itself already.
  if (idle_.load() || thread_lowered_.load()) raise_thread();
  group_due_.reset();
  restore_group();
}

void IdlePriority::restore_group() {
  if (!group_lowered_) return;
  // The helper outside the group may have given it back already; another
  // write so soon would only meet the kernel's tenth of a second.
  int now = 0;
  const bool back = group_->read_nice(now) && now == group_nice_;
  const int refused = back ? 0 : group_->write_nice(group_nice_);
  group_lowered_ = refused != 0;
  restore_pending_ = group_lowered_;
  if (!group_lowered_) group_->unguard(false);
}

void IdlePriority::kick() {
  const std::uint64_t one = 1;
  if (kick_fd_ >= 0) [[maybe_unused]]
    const ssize_t n = ::write(kick_fd_, &one, sizeof one);
}

void IdlePriority::stop() {
  stopped_ = true;
  if (watcher_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    kick();
    watcher_.join();
    // The helper went with the thread that started it; reaped here, before
    // the display closes.
    group_->unguard(true);
  }
  if (kick_fd_ >= 0) ::close(kick_fd_);
  kick_fd_ = -1;
  if (!idle_.load()) return;
  idle_.store(false);
  raise_thread();
  const std::lock_guard<std::mutex> lock(mutex_);
  display_ = -1;
  // The last tries: the group is ours alone, and goes with the process.
  for (int tries = 0; group_lowered_ && tries < 12; ++tries) {
    restore_group();
    if (group_lowered_) std::this_thread::sleep_for(kRetry);
  }
}

void IdlePriority::watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (idle_.load() && !awake_.load() && !for_good_.load()) lower_thread();
    pollfd fds[3] = {};
    nfds_t count = 0;
    fds[count++] = {kick_fd_, POLLIN, 0};
    const int close_fd = for_good_.load() ? -1 : close_signal_fd();
    if (close_fd >= 0) fds[count++] = {close_fd, POLLIN, 0};
    const bool lowered = thread_lowered_.load() || group_lowered_;
    const bool watch_display = idle_.load() && lowered && !awake_.load() && display_ >= 0;
    if (watch_display) fds[count++] = {display_, POLLIN, 0};
    int timeout = -1;
    const Clock::time_point now = Clock::now();
    if (group_due_) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*group_due_ - now).count();
      timeout = static_cast<int>(std::clamp<long long>(left, 0, 60000));
    }
    if (restore_pending_) {
      const int retry =
          static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(kRetry).count());
      timeout = timeout < 0 ? retry : std::min(timeout, retry);
    }
    lock.unlock();
    const int ready = ::poll(fds, count, timeout);
    lock.lock();
    if (ready < 0 && errno != EINTR) break;
    std::uint64_t drained = 0;
    [[maybe_unused]] const ssize_t n = ::read(kick_fd_, &drained, sizeof drained);
    for (nfds_t i = 1; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      // A close, or the first message of any kind (or a broken
      // connection, which the program must see at once as well).
      wake(fds[i].fd == close_fd);
    }
    // The helper outside the group gave it back and kicked: a message or a
    // close came, which the program's own thread may have read already.
    int given_back = 0;
    if (drained != 0 && group_lowered_ && group_->read_nice(given_back) &&
        given_back == group_nice_)
      wake(false);
    if (restore_pending_) restore_group();
    if (group_due_ && Clock::now() >= *group_due_) {
      group_due_.reset();
      int nice = 0;
      // One already at 19 or above needs nothing; one below 0 could not
      // come back without privilege.
      const auto still_background = [&] {
        return idle_.load() && !awake_.load() && !for_good_.load();
      };
      if (still_background() && !group_lowered_ && group_->read_nice(nice) && nice >= 0 &&
          nice < kBackgroundGroupNice) {
        // The look through the process table and the helper's start take
        // a while: the program's thread must not wait for them meanwhile.
        const int display = display_;
        lock.unlock();
        const bool guarded =
            group_->ours_alone() && group_->guard(nice, display, close_signal_fd(), kick_fd_);
        lock.lock();
        if (guarded && still_background() && !group_lowered_ && !group_due_ && !stopping_ &&
            group_->write_nice(kBackgroundGroupNice) == 0) {
          group_nice_ = nice;
          group_lowered_ = true;
        } else if (guarded) {
          group_->unguard(false);
        }
      }
    }
  }
}

}  // namespace platform::host::sdl
