// SPDX-License-Identifier: MIT
// Everything the handlers touch is written before they can run, or is a
// sig_atomic_t; they call only async-signal-safe functions.
#include "close_signals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace platform::host::sdl {
namespace {

// Turns SIGINT and SIGTERM into a recorded request and bounds two waits with one timer: the grace
// of a signalled close and the limit on the display's start. Until install_close_signals has
// succeeded, StartDeadline and close_finished do nothing. A close signal re-arms the timer,
// whichever use it had; when it fires, on_timer looks at g_signal first and at g_start_armed only
// after that. Ordinary code changes the timer with all three signals blocked.
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_start_armed = 0;
bool g_installed = false;
itimerspec g_grace{};
timer_t g_timer{};
char g_start_line[512];
std::size_t g_start_length = 0;
char g_close_line[160];
std::size_t g_close_length = 0;

itimerspec after(std::chrono::milliseconds delay) {
  itimerspec setting{};
  // At least 1 ms, because an it_value of zero would disarm the timer instead of firing it at
  // once. 1500 ms becomes 1 s and 500000000 ns.
  const auto ms = std::max<std::chrono::milliseconds::rep>(delay.count(), 1);
  setting.it_value.tv_sec = static_cast<time_t>(ms / 1000);
  setting.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  return setting;
}

void set_timer(const itimerspec& setting) { timer_settime(g_timer, 0, &setting, nullptr); }

extern "C" void on_close_signal(int signal_number) {
  // Only the first signal counts: a second Ctrl+C neither extends the grace nor changes which
  // signal ends the process.
  if (g_signal != 0) return;
  const int saved = errno;
  g_signal = signal_number;
  set_timer(g_grace);
  errno = saved;
}

extern "C" void on_timer(int) {
  const int signal_number = g_signal;
  if (signal_number != 0) {
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, g_close_line, g_close_length);
    // With the default action back, raising the signal ends the process by that signal, which is
    // what its parent then sees.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    return;
  }
  if (g_start_armed != 0) {
    // _exit runs no exit handlers and flushes no stdio, neither of which may be done from a signal
    // handler.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, g_start_line, g_start_length);
    ::_exit(1);
  }
}

// Runs `change` with the handlers held off, so that they never see it half
// done (or cancel a timer they armed just before).
template <class Change>
void with_signals_held(Change change) {
  sigset_t held;
  sigset_t before;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &held, &before);
  change();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void catch_signal(int signal_number, void (*handler)(int), bool unless_ignored) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0) return;
  if (unless_ignored && current.sa_handler == SIG_IGN) return;
  struct sigaction wanted {};
  wanted.sa_handler = handler;
  sigemptyset(&wanted.sa_mask);
  wanted.sa_flags = SA_RESTART;
  sigaction(signal_number, &wanted, nullptr);
}

}  // namespace

void install_close_signals(std::chrono::milliseconds grace) {
  if (g_installed) return;
  g_grace = after(grace);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  // On failure no handler is installed, so the signals keep the effect they had.
  if (timer_create(CLOCK_MONOTONIC, &event, &g_timer) != 0) return;
  g_installed = true;
  const int length = std::snprintf(g_close_line, sizeof g_close_line,
                                   "%s: the display did not answer; ended without closing it\n",
                                   program_invocation_short_name);
  g_close_length = length > 0 ? std::min(static_cast<std::size_t>(length), sizeof g_close_line - 1) : 0;
  catch_signal(SIGALRM, on_timer, false);
  catch_signal(SIGINT, on_close_signal, true);
  catch_signal(SIGTERM, on_close_signal, true);
}

int close_signal() { return g_signal; }

void close_finished() {
  if (!g_installed) return;
  with_signals_held([] {
    // With no signal recorded, the timer may be a StartDeadline's and is left running.
    if (g_signal != 0) set_timer(itimerspec{});
  });
}

StartDeadline::StartDeadline(std::chrono::milliseconds limit, std::string_view line) {
  if (!g_installed) return;
  with_signals_held([&] {
    // Leaves room for the newline: at most 510 characters are kept, 511 with it.
    const std::size_t length = std::min(line.size(), sizeof g_start_line - 2);
    std::memcpy(g_start_line, line.data(), length);
    g_start_line[length] = '\n';
    g_start_length = length + 1;
    // After a close signal the timer already measures the grace, which a new limit must not
    // replace.
    if (g_signal == 0) {
      g_start_armed = 1;
      set_timer(after(limit));
    }
  });
}

StartDeadline::~StartDeadline() {
  if (!g_installed) return;
  with_signals_held([] {
    g_start_armed = 0;
    if (g_signal == 0) set_timer(itimerspec{});
  });
}

}  // namespace platform::host::sdl
