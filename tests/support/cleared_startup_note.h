// SPDX-License-Identifier: MIT
// The start-up failure note empty while it lives, and emptied again after:
// a case sees only what its own steps noted, and leaves nothing behind.
#pragma once

#include "platform/startup_failure.h"

namespace qv_test {

class ClearedStartupNote {
 public:
  ClearedStartupNote() { platform::startup::clear_failure(); }
  ~ClearedStartupNote() { platform::startup::clear_failure(); }
  ClearedStartupNote(const ClearedStartupNote&) = delete;
  ClearedStartupNote& operator=(const ClearedStartupNote&) = delete;
};

}  // namespace qv_test
