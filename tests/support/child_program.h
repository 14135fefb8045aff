// SPDX-License-Identifier: MIT
// How a test starts another program of this build: directly, or through the
// emulator a cross build's programs run under. QV_CHILD_LAUNCHER holds the
// emulator's words separated by spaces, and is empty in a native build.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#ifndef QV_CHILD_LAUNCHER
#define QV_CHILD_LAUNCHER ""
#endif

namespace test_support {

// The words to exec: the launcher's, then the program's.
inline std::vector<std::string> ChildArgv(const std::vector<std::string>& program) {
  std::vector<std::string> argv;
  std::istringstream words(QV_CHILD_LAUNCHER);
  for (std::string word; words >> word;) argv.push_back(word);
  argv.insert(argv.end(), program.begin(), program.end());
  return argv;
}

// A shell command line that runs `program` (already quoted for the shell).
inline std::string ChildCommand(const std::string& program) {
  const std::string launcher = QV_CHILD_LAUNCHER;
  return launcher.empty() ? program : launcher + " " + program;
}

}  // namespace test_support
