// SPDX-License-Identifier: MIT
// The handler touches only lock-free atomics and an eventfd, which is all an
// async-signal-safe handler may; everything else is the watch thread's, under
// a mutex.
#include "session/close_signals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

namespace platform::host::sdl {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> g_signal{0};
std::atomic<bool> g_installed{false};
// Written once before the handlers go in.
int g_close_fd = -1;
std::chrono::milliseconds g_grace{kCloseGrace};

std::mutex g_mutex;  // what follows
int g_kick_fd = -1;
std::optional<Clock::time_point> g_start_due;
std::string g_start_line;

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_close_signal(int signal_number) {
  const int saved = errno;
  int none = 0;
  if (g_signal.compare_exchange_strong(none, signal_number)) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_close_fd, &one, sizeof one);
  }
  errno = saved;
}

void kick() {
  const std::uint64_t one = 1;
  if (g_kick_fd >= 0) [[maybe_unused]]
    const ssize_t n = ::write(g_kick_fd, &one, sizeof one);
}

void write_line(const std::string& line) {
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The signal's default effect, from this thread: it ends the whole process.
[[noreturn]] void end_by(int signal_number) {
  write_line(std::string(program_invocation_short_name) +
             ": the display did not answer; ended without closing it\n");
  std::signal(signal_number, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  std::raise(signal_number);
  ::_exit(128 + signal_number);
}

int milliseconds_until(Clock::time_point due) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60000));
}

void watch() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  std::optional<Clock::time_point> close_due;
  for (;;) {
    pollfd fds[2] = {{g_kick_fd, POLLIN, 0}, {g_close_fd, POLLIN, 0}};
    // Once seen, the close descriptor stays readable: not asked again.
    const nfds_t count = close_due ? 1 : 2;
    int timeout = -1;
    {
      const std::lock_guard<std::mutex> lock(g_mutex);
      if (close_due) {
        timeout = milliseconds_until(*close_due);
      } else if (g_start_due) {
        timeout = milliseconds_until(*g_start_due);
      }
    }
    const int ready = ::poll(fds, count, timeout);
    if (ready < 0 && errno != EINTR) return;
    std::uint64_t drained = 0;
    [[maybe_unused]] const ssize_t n = ::read(g_kick_fd, &drained, sizeof drained);
    // The grace counts from when the watch first saw the signal: a handler
    // that ran on another thread wakes this one at once.
    if (!close_due && g_signal.load() != 0) close_due = Clock::now() + g_grace;
    const Clock::time_point now = Clock::now();
    if (close_due) {
      if (now >= *close_due) end_by(g_signal.load());
      continue;
    }
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_start_due && now >= *g_start_due) {
      write_line(g_start_line);
      ::_exit(1);
    }
  }
}

void catch_signal(int signal_number) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0) return;
  if (current.sa_handler == SIG_IGN) return;
  struct sigaction wanted {};
  wanted.sa_handler = on_close_signal;
  sigemptyset(&wanted.sa_mask);
  wanted.sa_flags = SA_RESTART;
  sigaction(signal_number, &wanted, nullptr);
}

}  // namespace

void install_close_signals(std::chrono::milliseconds grace) {
  if (g_installed.load()) return;
  g_grace = grace;
  g_close_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  g_kick_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  pthread_t thread{};
  const bool started = g_close_fd >= 0 && g_kick_fd >= 0 &&
                       pthread_create(
                           &thread, nullptr,
                           [](void*) -> void* {
                             watch();
                             return nullptr;
                           },
                           nullptr) == 0;
  if (!started) {
    if (g_close_fd >= 0) ::close(g_close_fd);
    if (g_kick_fd >= 0) ::close(g_kick_fd);
    g_close_fd = g_kick_fd = -1;
    return;
  }
  // Never joined: it lives as long as the process, and guards its end.
  pthread_detach(thread);
  g_installed.store(true);
  sigset_t held;
  sigemptyset(&held);
  for (const int signal_number : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
      sigaddset(&held, signal_number);
    catch_signal(signal_number);
  }
  // Threads this one starts from now on inherit the mask.
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

int close_signal() { return g_signal.load(); }

int close_signal_fd() { return g_installed.load() ? g_close_fd : -1; }

StartDeadline::StartDeadline(std::chrono::milliseconds limit, std::string_view line) {
  if (!g_installed.load()) return;
  {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_start_line.assign(line);
    g_start_line += '\n';
    g_start_due = Clock::now() + limit;
  }
  kick();
}

StartDeadline::~StartDeadline() {
  if (!g_installed.load()) return;
  {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_start_due.reset();
  }
  kick();
}

}  // namespace platform::host::sdl
