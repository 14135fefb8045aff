// SPDX-License-Identifier: MIT
// The helper is forked from a process with threads: between the fork and
// its end it makes system calls only (what a child of such a process may
// do), on what was prepared before the fork, and allocates nothing.
#include "session/group_raiser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace platform::host::sdl {
namespace {

// How soon a refused write is tried again.
constexpr int kRetryMs = 10;

// Closes every descriptor in [from, to]; to < from closes none.
void close_between(int from, int to) {
  if (to < from) return;
  if (::syscall(SYS_close_range, static_cast<unsigned>(from), static_cast<unsigned>(to), 0u) == 0)
    return;
  for (int fd = from; fd <= to; ++fd) ::close(fd);
}

// Every descriptor but the four kept (any of them -1).
void close_all_but(int a, int b, int c, int d) {
  int keep[4] = {a, b, c, d};
  // Sorted, so the gaps between them can go in ranges.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (keep[j] < keep[i]) {
        const int t = keep[i];
        keep[i] = keep[j];
        keep[j] = t;
      }
  rlimit limit{};
  int last = 1 << 20;
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_max != RLIM_INFINITY &&
      limit.rlim_max < static_cast<rlim_t>(last))
    last = static_cast<int>(limit.rlim_max) - 1;
  int from = 0;
  for (const int fd : keep) {
    if (fd < 0) continue;
    close_between(from, fd - 1);
    from = fd + 1;
  }
  close_between(from, last);
}

// Whether the group's file names `nice` already.
bool group_at(const char* path, int nice) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[96];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return false;
  // "/autogroup-54 nice 0": the number after the last space.
  ssize_t at = n;
  while (at > 0 && (text[at - 1] == '\n' || text[at - 1] == ' ')) --at;
  const ssize_t end = at;
  while (at > 0 && text[at - 1] != ' ') --at;
  bool negative = false;
  int value = 0;
  ssize_t i = at;
  if (i < end && text[i] == '-') {
    negative = true;
    ++i;
  }
  if (i == end) return false;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return (negative ? -value : value) == nice;
}

// 0 once the group is at `nice`, else the errno of the refusal.
int give_back(const char* path, const char* number, int length, int nice) {
  if (group_at(path, nice)) return 0;
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::write(fd, number, static_cast<std::size_t>(length)) == length ? 0 : errno;
  ::close(fd);
  return error;
}

[[noreturn]] void helper(pid_t parent, int control, int display, int close_fd, int wake,
                         const char* path, const char* number, int length, int nice) {
  // Killed with the thread that started it; a parent gone already has
  // left it to init.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(0);
  // A group of its own, at the normal nice, that nothing lowers.
  if (::setsid() < 0) ::_exit(0);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  const int reset[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  for (const int signal_number : reset) ::sigaction(signal_number, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  close_all_but(control, display, close_fd, wake);
  bool watching = true;
  bool pending = false;
  for (;;) {
    pollfd fds[3] = {{control, POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
    if (watching) {
      fds[1].fd = display;  // poll skips a negative one
      fds[2].fd = close_fd;
    }
    const int ready = ::poll(fds, 3, pending ? kRetryMs : -1);
    if (ready < 0 && errno != EINTR) ::_exit(0);
    // Nothing is ever written on the pipe: readable means hung up.
    if (fds[0].revents != 0) ::_exit(0);
    if ((fds[1].revents | fds[2].revents) != 0) {
      watching = false;
      pending = true;
    }
    if (pending) {
      const int refused = give_back(path, number, length, nice);
      // EAGAIN: the kernel's tenth of a second; anything else will not pass.
      pending = refused == EAGAIN;
      if (refused == 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
      }
    }
  }
}

}  // namespace

bool GroupRaiser::start(int nice, int display, int close_fd, int wake) {
  end(true);
  const pid_t parent = ::getpid();
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%d/autogroup", static_cast<int>(parent));
  char number[16];
  const int length = std::snprintf(number, sizeof number, "%d", nice);
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  // Closed by the helper once it is in a group of its own: until then it is
  // in ours, and would starve there with it once it is lowered.
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) helper(parent, pipe_fds[0], display, close_fd, wake, path, number, length, nice);
  ::close(pipe_fds[0]);
  ::close(ready[1]);
  if (child < 0) {
    ::close(pipe_fds[1]);
    ::close(ready[0]);
    return false;
  }
  pid_ = child;
  control_ = pipe_fds[1];
  char nothing = 0;
  while (::read(ready[0], &nothing, 1) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
  // One that gave up on the way (its parent gone, no session) is no use.
  if (::waitpid(child, nullptr, WNOHANG) != 0) {
    ::close(control_);
    control_ = -1;
    pid_ = -1;
    return false;
  }
  return true;
}

void GroupRaiser::end(bool wait) {
  if (control_ >= 0) ::close(control_);
  control_ = -1;
  if (pid_ < 0) return;
  for (;;) {
    const pid_t gone = ::waitpid(pid_, nullptr, wait ? 0 : WNOHANG);
    if (gone < 0 && errno == EINTR) continue;
    if (gone != 0) pid_ = -1;  // reaped, or not ours to wait for any more
    return;
  }
}

}  // namespace platform::host::sdl
