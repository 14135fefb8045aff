// SPDX-License-Identifier: MIT
// Runs a shell command and keeps what it wrote on stdout and stderr.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace qv_test {

struct CommandRun {
  int exit_code = -1000;  // -1000 when it did not exit by itself
  std::string output;     // stdout and stderr together
};

inline CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[256];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
    run.output.append(chunk, n);
  const int status = ::pclose(pipe);
  if (status != -1 && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

}  // namespace qv_test
