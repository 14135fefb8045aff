// SPDX-License-Identifier: MIT
// Polls for what another thread or process brings about.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace qv_test {

// True once `done` holds; false after five seconds.
inline bool eventually(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace qv_test
