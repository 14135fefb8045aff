// SPDX-License-Identifier: MIT
// Scheduling class of the program's thread while it is in the background.
// Linux only: the class is the calling thread's own (pid 0).
#include "idle_priority.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

constexpr const char* kGroupFile = "/proc/self/autogroup";
constexpr int kBackgroundGroupNice = 19;

// The session group's nice, from a line such as "/autogroup-54 nice 0".
bool read_group_nice(int& nice) {
  std::FILE* file = std::fopen(kGroupFile, "re");
  if (file == nullptr) return false;
  const bool read = std::fscanf(file, "%*s nice %d", &nice) == 1;
  std::fclose(file);
  return read;
}

// The group's name, "/autogroup-54", from a process's autogroup file.
std::string read_group_name(const char* path) {
  std::FILE* file = std::fopen(path, "re");
  if (file == nullptr) return {};
  char name[64] = {};
  const bool read = std::fscanf(file, "%63s", name) == 1;
  std::fclose(file);
  return read ? std::string(name) : std::string();
}

// 0, or the errno of the refusal.
int write_group_nice(int nice) {
  std::FILE* file = std::fopen(kGroupFile, "we");
  if (file == nullptr) return errno;
  int error = std::fprintf(file, "%d", nice) < 0 ? errno : 0;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

bool alone_in_session_group() {
  const std::string ours = read_group_name(kGroupFile);
  if (ours.empty()) return false;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  const long self = static_cast<long>(getpid());
  bool alone = true;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid == self) continue;
    const std::string path = std::string("/proc/") + entry->d_name + "/autogroup";
    if (read_group_name(path.c_str()) == ours) {
      alone = false;
      break;
    }
  }
  closedir(proc);
  return alone;
}

bool may_leave_idle_class(int nice, rlim_t nice_limit, bool cap_sys_nice) {
  if (cap_sys_nice) return true;
  if (nice_limit == RLIM_INFINITY) return true;
  const long needed = 20 - static_cast<long>(nice);
  return needed <= 0 || static_cast<rlim_t>(needed) <= nice_limit;
}

void IdlePriority::set_idle(bool idle) {
  if (idle == idle_) return;
  idle_ = idle;
  if (idle) {
    const int policy = sched_getscheduler(0);
    // A real-time thread was put there on purpose; leave it be.
    const bool ordinary = policy == SCHED_OTHER || policy == SCHED_BATCH;
    if (ordinary && sched_getparam(0, &param_) == 0 && this_thread_may_leave_idle_class()) {
      const sched_param none{};
      thread_lowered_ = sched_setscheduler(0, SCHED_IDLE, &none) == 0;
      policy_ = policy;
    }
    // A group already at 19 or above needs nothing; one below 0 could not
    // come back without privilege. A group shared with a shell and its jobs
    // is theirs too, and would stay lowered if the program died minimised.
    if (read_group_nice(group_nice_) && group_nice_ >= 0 && group_nice_ < kBackgroundGroupNice &&
        alone_in_session_group())
      group_lowered_ = write_group_nice(kBackgroundGroupNice) == 0;
    return;
  }
  if (thread_lowered_) sched_setscheduler(0, policy_, &param_);
  thread_lowered_ = false;
  if (group_lowered_) {
    // Refused when the group changed less than a tenth of a second ago (a
    // quick minimise and restore): the scene must not play at 19, so wait.
    for (int tries = 0; tries < 3 && write_group_nice(group_nice_) == EAGAIN; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  group_lowered_ = false;
}

}  // namespace platform::host::sdl
