// SPDX-License-Identifier: MIT
// The process entry: main hands WinMain the module, an empty command line and
// SW_SHOWDEFAULT, and the exit code is Run's, or nonzero for a failed start,
// which alone writes one line on stderr with the platform's noted reason.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_program.h"
#include "tests/support/run_command.h"

namespace {

qv_test::CommandRun RunProbe(const std::string& mode) {
  return qv_test::RunCommand("QV_PROBE=" + mode + " " +
                             test_support::ChildCommand(std::string("'") + QV_ENTRY_PROBE + "'"));
}

struct ProbeCase {
  const char* mode;
  int exitCode;
  const char* said;
};

TEST(EntryTest, ExitCodeIsRunsResultOrOneForAFailedStart) {
  const ProbeCase cases[] = {
      {"run:42", 42, ""},
      {"run:0", 0, ""},
      {"run:7", 7, ""},
      // A start that goes on despite a noted failure (an optional picture
      // missing) says nothing.
      {"noted-run:0", 0, ""},
      {"init-fails", 1, "mfc_entry_probe: cannot start, and no step of the start said why\n"},
      {"noted-init-fails", 1, "mfc_entry_probe: cannot start: the probe's first reason\n"},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    const qv_test::CommandRun run = RunProbe(c.mode);
    EXPECT_EQ(run.exit_code, c.exitCode);
    EXPECT_EQ(run.output, c.said);
  }
}

}  // namespace
