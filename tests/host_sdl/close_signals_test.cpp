// SPDX-License-Identifier: MIT
// The close watchdog, in child processes: a close signal that the program
// never acts on still ends it, as the signal would have; one it acts on in
// time does not; a start that overruns its deadline ends with exit code 1
// and its line, and one that finishes in time goes on.
#include "close_signals.h"

#include <gtest/gtest.h>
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
[[noreturn]] void wait_then_exit(int code) {
  std::this_thread::sleep_for(milliseconds(600));
  std::exit(code);
}

TEST(CloseSignalsDeathTest, AnUnansweredSignalEndsTheProcessAsTheSignalWould) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          install_close_signals(kGrace);
          std::raise(signal_number);
          if (close_signal() != signal_number) std::exit(3);
          wait_then_exit(0);
        },
        ::testing::KilledBySignal(signal_number), "did not answer")
        << signal_number;
  }
}

TEST(CloseSignalsDeathTest, AFinishedCloseStandsTheWatchdogDown) {
  EXPECT_EXIT(
      {
        install_close_signals(kGrace);
        std::raise(SIGTERM);
        close_finished();
        wait_then_exit(0);
      },
      ::testing::ExitedWithCode(0), "");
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
        std::raise(SIGTERM);
        wait_then_exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "did not answer");
}

}  // namespace
}  // namespace platform::host::sdl
