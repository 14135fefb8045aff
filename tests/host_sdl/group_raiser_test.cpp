// SPDX-License-Identifier: MIT
// The real helper, on this process's real session group: each case runs in
// a child in a session (so a group) of its own, which it may lower.
#include "session/group_raiser.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/eventually.h"

namespace platform::host::sdl {
namespace {

std::string autogroup(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/autogroup");
  std::string text;
  std::getline(file, text);
  return text;
}

// "/autogroup-54 nice 0": the name, and the nice.
std::string group_of(pid_t pid) { return autogroup(pid).substr(0, autogroup(pid).find(' ')); }
int nice_of(pid_t pid) {
  return std::atoi(autogroup(pid).substr(autogroup(pid).rfind(' ') + 1).c_str());
}

using qv_test::eventually;

// The kernel refuses a change within a tenth of a second of anyone's last.
bool lower_own_group() {
  return eventually([] {
    std::ofstream file("/proc/self/autogroup");
    file << 19;
    file.flush();
    return file.good() && nice_of(getpid()) == 19;
  });
}

std::size_t descriptors_of(pid_t pid) {
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(fds)) ++count;
  return count;
}

bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

bool readable_with(int fd, std::uint64_t value) {
  std::uint64_t got = 0;
  return ::read(fd, &got, sizeof got) == sizeof got && got == value;
}

bool have_session_groups() { return std::filesystem::exists("/proc/self/autogroup"); }

TEST(GroupRaiserDeathTest, GivesTheGroupBackFromOutsideAtTheFirstReadableAndReadsNothing) {
  if (!have_session_groups()) GTEST_SKIP() << "no session groups here";
  EXPECT_EXIT(
      {
        if (::setsid() < 0) std::exit(2);
        const int display = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        GroupRaiser raiser;
        if (!raiser.start(0, display, -1, wake)) std::exit(3);
        const pid_t helper = raiser.pid();
        if (group_of(helper) == group_of(getpid())) std::exit(4);  // it would wait with us
        if (descriptors_of(helper) != 3)
          std::exit(5);  // its pipe, the display, the wake: nothing else
        if (!lower_own_group()) std::exit(6);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (nice_of(getpid()) != 19) std::exit(7);  // nothing readable yet: left lowered
        const std::uint64_t one = 1;
        if (::write(display, &one, sizeof one) != sizeof one) std::exit(8);
        if (!eventually([&] { return nice_of(getpid()) == 0; })) std::exit(9);
        if (!eventually([&] { return readable_with(wake, 1); })) std::exit(10);
        if (!readable_with(display, 1)) std::exit(11);  // polled, never read
        raiser.end(true);
        std::exit(gone(helper) ? 0 : 12);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(GroupRaiserDeathTest, NeverOutlivesTheThreadThatStartedIt) {
  if (!have_session_groups()) GTEST_SKIP() << "no session groups here";
  EXPECT_EXIT(
      {
        if (::setsid() < 0) std::exit(2);
        const int display = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        auto raiser = std::make_unique<GroupRaiser>();
        pid_t helper = -1;
        std::thread([&] {
          if (raiser->start(0, display, -1, wake)) helper = raiser->pid();
        }).join();
        if (helper < 0) std::exit(3);
        // Ended (not yet reaped) although nobody hung up.
        if (!eventually([&] {
              std::ifstream stat("/proc/" + std::to_string(helper) + "/stat");
              std::string text;
              std::getline(stat, text);
              return text.empty() || text.substr(text.rfind(')') + 2, 1) == "Z";
            }))
          std::exit(4);
        raiser->end(true);
        std::exit(gone(helper) ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform::host::sdl
