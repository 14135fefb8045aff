// SPDX-License-Identifier: MIT
// Linked into the program of the sanitizer build only. Its runtime opens a
// pipe each time it first checks an object's type, and without a descriptor
// pair to spare it takes a sound object for a broken one and ends the run
// with a false report. So the descriptors are counted before any object of
// the program is made, and a short limit ends the start with its own line.
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/startup_failure.h"
#include "video_start.h"

namespace {

__attribute__((constructor(101))) void refuse_scarce_descriptors() {
  const std::optional<std::string> scarce = platform::host::sdl::scarce_descriptors();
  if (!scarce) return;
  platform::startup::note_failure(*scarce);
  std::fputs(platform::startup::failure_line(program_invocation_short_name).c_str(), stderr);
  std::fflush(stderr);
  _exit(1);
}

}  // namespace
