// SPDX-License-Identifier: MIT
// The close watchdog, in child processes: a close signal that the program
// never acts on still ends it, as the signal would have, and so does a
// teardown that never ends; a close that ends in time keeps its exit code; a
// start that overruns its deadline ends with exit code 1 and its line, and
// one that finishes in time goes on.
#include "close_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace platform::host::sdl {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kGrace(100);

// Longer than any grace or deadline here: whoever ends the process first
// decides how it ends.
// Whether the close descriptor turns readable within a second.
bool close_signal_seen() {
  pollfd ready{};
  ready.fd = close_signal_fd();
  ready.events = POLLIN;
  return ::poll(&ready, 1, 1000) == 1;
}

[[noreturn]] void wait_then_exit(int code) {
  std::this_thread::sleep_for(milliseconds(600));
  std::exit(code);
}

TEST(CloseSignalsDeathTest, AnUnansweredSignalEndsTheProcessAsTheSignalWould) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          install_close_signals(kGrace);
          ::kill(::getpid(), signal_number);
          if (!close_signal_seen() || close_signal() != signal_number) std::exit(3);
          wait_then_exit(0);
        },
        ::testing::KilledBySignal(signal_number), "did not answer")
        << signal_number;
  }
}

// The close the program carries out in time ends it as the program says.
TEST(CloseSignalsDeathTest, ACloseThatEndsInTimeKeepsItsExitCode) {
  EXPECT_EXIT(
      {
        install_close_signals(milliseconds(400));
        ::kill(::getpid(), SIGTERM);
        std::this_thread::sleep_for(milliseconds(50));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Everything up to the process's end is guarded: a teardown stuck after the
// program let its windows go (in the display's close, say) still ends.
TEST(CloseSignalsDeathTest, TheWatchdogGuardsTheTeardownToTheEnd) {
  EXPECT_EXIT(
      {
        // Registered first, so it runs last: after anything the install
        // may have hooked into the process's end.
        std::atexit([] { std::this_thread::sleep_for(milliseconds(600)); });
        install_close_signals(kGrace);
        ::kill(::getpid(), SIGTERM);
        if (!close_signal_seen()) std::exit(3);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "did not answer");
}

// The calling thread (the program's, which may sit at the idle class) never
// runs the handler: the watch thread, at the normal class, takes the signal,
// while the calling thread itself does nothing at all.
TEST(CloseSignalsDeathTest, TheSignalIsTakenOffTheCallingThread) {
  EXPECT_EXIT(
      {
        install_close_signals(kGrace);
        sigset_t mask;
        pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        if (sigismember(&mask, SIGTERM) != 1 || sigismember(&mask, SIGINT) != 1) std::exit(4);
        ::kill(::getpid(), SIGTERM);
        if (!close_signal_seen() || close_signal() != SIGTERM) std::exit(5);
        // Busy, as a program at the idle class would be, and never done.
        for (;;) {
        }
      },
      ::testing::KilledBySignal(SIGTERM), "did not answer");
}

// Other threads the process started before (a library's) may take the
// signal instead: the same record, the same watchdog.
TEST(CloseSignalsDeathTest, ASignalOnAnotherThreadIsTheSameClose) {
  EXPECT_EXIT(
      {
        std::thread([] { std::this_thread::sleep_for(milliseconds(5000)); }).detach();
        install_close_signals(kGrace);
        ::kill(::getpid(), SIGINT);
        if (!close_signal_seen() || close_signal() != SIGINT) std::exit(5);
        wait_then_exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "did not answer");
}

TEST(CloseSignalsDeathTest, AStartPastItsDeadlineEndsWithItsLine) {
  EXPECT_EXIT(
      {
        install_close_signals(kGrace);
        const StartDeadline deadline(milliseconds(50), "no display found: nothing answered");
        wait_then_exit(0);
      },
      ::testing::ExitedWithCode(1), "no display found: nothing answered");
}

TEST(CloseSignalsDeathTest, AStartInTimeGoesOn) {
  EXPECT_EXIT(
      {
        install_close_signals(kGrace);
        { const StartDeadline deadline(milliseconds(200), "too slow"); }
        wait_then_exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(CloseSignalsDeathTest, ASignalDuringTheStartTakesOverItsTimer) {
  EXPECT_EXIT(
      {
        install_close_signals(kGrace);
        const StartDeadline deadline(milliseconds(60000), "too slow");
        ::kill(::getpid(), SIGTERM);
        wait_then_exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "did not answer");
}

}  // namespace
}  // namespace platform::host::sdl
